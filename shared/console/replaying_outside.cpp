#include "console/replaying_outside.h"

#include <cstdio>
#include <utility>

#include "console/quote.h"

namespace gamepack {

namespace {

constexpr int64_t kEmptyPollUs = 1000;  // what an empty poll costs a live run in virtual time

ProgramExit mismatch(int64_t number, const std::string& what) {
    return ProgramExit{ProgramExit::kInternal, "replay: event " + std::to_string(number) + what};
}

}  // namespace

ReplayingOutside::ReplayingOutside(Tape tape, int64_t until, int64_t polls_allowed, Outside& inner,
                                   Clock& clock)
    : tape_(std::move(tape)),
      until_(until),
      polls_allowed_(polls_allowed),
      inner_(inner),
      clock_(clock) {}

void ReplayingOutside::enter(int64_t call) {
    calls_.call(call);
    inner_.enter(call);
    if (until_ > 0 && tape_.taken() >= until_) throw ReplayStop{};
    // The outside ended the recorded run here.
    const TapeEvent* e = tape_.peek();
    if (e && e->kind == TapeEvent::Kind::kEnd && e->steps == calls_.count()) {
        const ProgramExit how = e->text.empty() ? ProgramExit{static_cast<int>(e->value), {}}
                                                : ProgramExit::outside_end(e->text).value();
        tape_.take();
        calls_.event();
        throw how;
    }
}

const TapeEvent& ReplayingOutside::next(TapeEvent::Kind kind) {
    const int64_t number = next_number();
    if (until_ > 0 && tape_.taken() >= until_) throw ReplayStop{};
    const TapeEvent* e = tape_.peek();
    if (!e)
        throw ProgramExit{ProgramExit::kInternal,
                          "replay: the recording ends after event " + std::to_string(number - 1) +
                              ", but the program asks for " + TapeEvent::what(kind)};
    if (e->kind != kind)
        throw mismatch(number, std::string(" is ") + TapeEvent::what(e->kind) +
                                   ", but the program asks for " + TapeEvent::what(kind));
    return *e;
}

void ReplayingOutside::empty_poll() {
    if (polls_allowed_ == 0 || ++polls_ <= polls_allowed_) return;
    const int64_t limit_s = polls_allowed_ / 2 * kEmptyPollUs / 1'000'000;
    char clock_s[32];
    std::snprintf(clock_s, sizeof clock_s, "%.1f", static_cast<double>(clock_.now_us()) / 1e6);
    throw ProgramExit{ProgramExit::kInternal,
                      "replay: event " + std::to_string(tape_.taken()) +
                          ": more empty key polls than the time limit holds (" +
                          std::to_string(polls_) + " at 1 ms each, over twice its " +
                          std::to_string(limit_s) + " s), while the recording's clock moved " +
                          clock_s + " s"};
}

KeyReading ReplayingOutside::key() {
    const KeyReading key = take(TapeEvent::Kind::kKey,
                                [](const TapeEvent& e) { return KeyReading::of(e.text, e.at_us); });
    if (!key.key) empty_poll();
    return key;
}

uint16_t ReplayingOutside::shift_state() {
    return take(TapeEvent::Kind::kShift,
                [](const TapeEvent& e) { return static_cast<uint16_t>(e.value); });
}

MouseReading ReplayingOutside::mouse(MouseRegisters asked) {
    const int64_t number = next_number();
    const int16_t function = asked.ax;
    // Functions 5 and 6 count the presses and releases of the button asked for.
    const auto counts = [](int16_t f) { return f == 5 || f == 6; };
    const auto reading_of = [&](int16_t f, int16_t button) {
        return "mouse function " + std::to_string(f) +
               (counts(f) ? " for button " + std::to_string(button) : std::string());
    };
    const MouseReading reading = take(TapeEvent::Kind::kMouse, [&](const TapeEvent& e) {
        if (e.mouse[0] != function || (counts(function) && e.mouse[1] != asked.bx))
            throw mismatch(number, " is a reading of " + reading_of(e.mouse[0], e.mouse[1]) +
                                       ", but the program asks for " +
                                       reading_of(function, asked.bx));
        return MouseReading{{e.mouse[2], e.mouse[3], e.mouse[4], e.mouse[5]}, e.at_us};
    });
    if (function == 0) inner_.mouse(asked);  // the reset's own doing: the pointer hidden, ...
    return reading;
}

int64_t ReplayingOutside::clock() {
    const int64_t t = take(TapeEvent::Kind::kClock, [](const TapeEvent& e) { return e.value; });
    clock_.set_virtual(t);
    return t;
}

TapeEvent ReplayingOutside::take_of_file(TapeEvent::Kind kind, const std::string& path,
                                         const char* noun, const char* verb) {
    const int64_t number = next_number();
    TapeEvent recorded = take(kind);
    const std::string name = recorded_file_name(path);
    if (recorded.text != name)
        throw mismatch(number, std::string(" is ") + noun + " " + quote_outside(recorded.text) +
                                   ", but the program " + verb + " " + quote_outside(name));
    return recorded;
}

std::optional<std::string> ReplayingOutside::read_file(const std::string& path, FileKind kind,
                                                       ReadProblem* problem) {
    std::optional<std::string> bytes = inner_.read_file(path, kind, problem);
    const TapeEvent now = file_read_event(path, bytes);
    const int64_t number = next_number();
    const TapeEvent recorded = take_of_file(TapeEvent::Kind::kFile, path, "a read of", "reads");
    if (recorded.value != now.value || recorded.digest != now.digest)
        throw mismatch(number, ": " + quote_outside(now.text) + " is not the file recorded (" +
                                   (bytes ? "its bytes differ" : "it cannot be read now") + ")");
    return bytes;
}

Files::Saved ReplayingOutside::lock_file(const std::string& path,
                                         const std::function<Files::Saved()>& lock) {
    // A recording of the first format holds no locks: the lock is taken as it comes.
    if (tape_.header().format < 2) return inner_.lock_file(path, lock);
    const int64_t number = next_number();
    const TapeEvent recorded = take_of_file(TapeEvent::Kind::kLock, path, "the lock of", "locks");
    const Files::Saved locked = lock_of_event_value(recorded.value);
    // Where the recorded run held the lock, so does the replay, which writes the file;
    // one that cannot have it now would write what it may not.
    if (locked == Files::Saved::kYes && inner_.lock_file(path, lock) != Files::Saved::kYes)
        throw mismatch(number,
                       ": the lock of " + quote_outside(recorded.text) + " cannot be had now");
    return locked;
}

bool ReplayingOutside::write_file(const std::string& path, std::string_view content) {
    // A recording of the first format holds no writes: the file is written as it comes.
    if (tape_.header().format < 2) return inner_.write_file(path, content);
    const TapeEvent recorded = take_of_file(TapeEvent::Kind::kWrite, path, "a write of", "writes");
    // The file is replaced where it was, and kept as it was where the write failed; the
    // program is told what it was told then.
    if (recorded.value != 0) inner_.write_file(path, content);
    return recorded.value != 0;
}

bool ReplayingOutside::print_page(const std::vector<std::string>& cp437_lines) {
    // The page still goes where the harness sends pages; the answer is the recorded one.
    const bool printed =
        take(TapeEvent::Kind::kPrinter, [](const TapeEvent& e) { return e.value != 0; });
    if (printed) inner_.print_page(cp437_lines);
    return printed;
}

}  // namespace gamepack
