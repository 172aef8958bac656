// Fuzzes the reader of recordings: any input is taken or refused with a reason, and a
// recording taken reads back event by event, each event's line reading back as the
// event, with clock readings that never go back; its key script is made without harm.
// Only its empty key polls may come in unbounded runs, and a replay of it ends: a
// program that asks for whatever the recording holds next takes no more empty polls
// than the time limit allows.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "console/headless/headless_front_end.h"
#include "console/machine.h"
#include "console/recording.h"

namespace {

using namespace gamepack;

constexpr int64_t kLimitUs = 1'000'000;  // the replay's time limit: 1 s
constexpr int64_t kPollsAllowed = 2 * kLimitUs / 1000;

// Replays `tape`, asking the machine for each event's kind as it comes; the asking
// stops after `most` events, or when the replay ends the program.
void replay(const Tape& tape, int64_t most) {
    HarnessSettings settings;
    settings.video = HarnessSettings::Video::kHeadless;
    settings.max_us = kLimitUs;
    settings.replay = std::make_shared<const Tape>(tape);
    HeadlessFrontEnd front_end(settings);
    Machine pc(front_end, Clock(true, tape.header().start_of_day_us, tape.header().date),
               Files(FilePlaces{}));
    pc.replay_from(tape, 0, kLimitUs);
    Tape next = tape;
    int64_t polls = 0;
    try {
        for (int64_t n = 0; n < most; ++n) {
            const TapeEvent* e = next.peek();
            if (!e) {
                pc.inkey();  // past the end: the replay says so
                std::abort();
            }
            const TapeEvent event = *e;
            next.take();
            switch (event.kind) {
                case TapeEvent::Kind::kKey:
                    if (pc.inkey().empty() && ++polls > kPollsAllowed) std::abort();
                    break;
                case TapeEvent::Kind::kShift:
                    pc.shift_state();
                    break;
                case TapeEvent::Kind::kClock:
                    pc.now_us();
                    break;
                case TapeEvent::Kind::kMouse: {
                    int16_t ax = event.mouse[0], bx = event.mouse[1], cx = 0, dx = 0;
                    pc.mouse_call(ax, bx, cx, dx);
                    break;
                }
                case TapeEvent::Kind::kFile:
                    pc.files().read_text("/nonexistent/gamepack-fuzz");
                    break;
                case TapeEvent::Kind::kLock:
                case TapeEvent::Kind::kWrite:
                    // A save: its lock, the read under it and its write, asked in turn, in a
                    // folder that is not there, so that nothing is ever written.
                    pc.files().update("/nonexistent/gamepack-fuzz", FileKind::kScore,
                                      [](const std::optional<std::string>&) { return ""; });
                    break;
                case TapeEvent::Kind::kPrinter:
                    pc.print_page({});
                    break;
                case TapeEvent::Kind::kHandWait:
                    pc.wait_s_or_mouse(0.05);
                    break;
                case TapeEvent::Kind::kEnd:
                    pc.wait_s(0);
                    break;
            }
        }
    } catch (const ProgramExit&) {
        // The replay ended the program: its end, a reading it does not hold, a bound.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto tape = Tape::parse(text, error);
    if (!tape) {
        if (error.empty()) std::abort();
        return 0;
    }
    const Tape whole = *tape;
    key_script_from(whole);
    {
        // Run by run: only empty key polls may add up beyond the bound.
        Tape runs = whole;
        int64_t readings = 0;
        for (const TapeEvent* e; (e = runs.peek()) != nullptr;) {
            const bool empty_poll = e->kind == TapeEvent::Kind::kKey && e->text.empty();
            const int64_t n = runs.take_run();
            if (!empty_poll) readings += n;
        }
        if (readings > Tape::kMostReadings) std::abort();
    }
    int64_t clock = 0;
    // Long runs of the same answer are walked only so far.
    for (int n = 0; n < 100000; ++n) {
        const TapeEvent* e = tape->peek();
        if (!e) break;
        if (e->kind == TapeEvent::Kind::kClock) {
            if (e->value < clock) std::abort();
            clock = e->value;
        } else {
            const auto back = parse_event_line(event_line(*e));
            if (!back || !(*back == *e)) std::abort();
        }
        tape->take();
    }
    replay(whole, kPollsAllowed + 50000);
    return 0;
}
