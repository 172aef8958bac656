#include "console/replaying_outside.h"

#include <algorithm>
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

ReplayingOutside::ReplayingOutside(Tape tape, int64_t polls_allowed, Outside& inner, Clock& clock,
                                   SaveReplay save)
    : ReplayingOutside(std::move(tape), 0, polls_allowed, inner, clock) {
    save_ = std::move(save);
}

bool ReplayingOutside::live() {
    if (handed_over_) return true;
    if (!save_ || !save_->hand_over || tape_.peek()) return false;
    handed_over_ = true;
    save_->hand_over();
    return true;
}

std::optional<std::string> ReplayingOutside::saved_bytes(const TapeEvent& recorded,
                                                         ReadProblem* problem) const {
    if (recorded.value >= 0) {
        for (const SavedFile& f : *save_->files)
            if (f.name == recorded.text && f.bytes.size() == static_cast<size_t>(recorded.value) &&
                digest_of(f.bytes) == recorded.digest)
                return f.bytes;
        throw ProgramExit{ProgramExit::kInternal, "replay: event " + std::to_string(tape_.taken()) +
                                                      ": the save holds no " +
                                                      quote_outside(recorded.text) +
                                                      " as the program read it"};
    }
    // A file the recorded run could not read, for the reason it recorded.
    const ReadProblem why = read_problem_of(recorded);
    if (problem) *problem = why == ReadProblem::kNone ? ReadProblem::kUnreadable : why;
    return std::nullopt;
}

void ReplayingOutside::enter(int64_t call) {
    if (live()) {
        inner_.enter(call);
        return;
    }
    calls_.call(call);
    if (save_) {
        // A save's replay lets nothing in; a look at an earlier moment ends there.
        if (!save_->hand_over && (!tape_.peek() || clock_.now_us() >= save_->stop_at_us))
            throw MomentReached{};
    } else {
        inner_.enter(call);
    }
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
    if (live()) return inner_.key();
    const TapeEvent e = take(TapeEvent::Kind::kKey);
    const KeyReading key = KeyReading::of(e.text, e.text.empty() ? -1 : e.at_us);
    if (!key.key) {
        empty_poll();
        // A recording made in virtual time lets each empty poll's time pass again.
        if (tape_.header().virtual_time)
            clock_.advance_to(clock_.now_us() + (e.at_us >= 0 ? e.at_us : kEmptyPollUs));
    }
    // A key carries the time it was taken: what the program does on it (a sound) comes
    // at that time, as it did.
    if (key.key && key.at_us > clock_.now_us()) clock_.set_virtual(key.at_us);
    return key;
}

uint16_t ReplayingOutside::shift_state() {
    if (live()) return inner_.shift_state();
    return take(TapeEvent::Kind::kShift,
                [](const TapeEvent& e) { return static_cast<uint16_t>(e.value); });
}

MouseReading ReplayingOutside::mouse(MouseRegisters asked) {
    if (live()) return inner_.mouse(asked);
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
    if (reading.at_us > clock_.now_us()) clock_.set_virtual(reading.at_us);
    if (save_ && save_->hand) {
        MouseDriver& hand = *save_->hand;
        const MouseRegisters& r = reading.registers;
        const size_t button = static_cast<size_t>(std::clamp<int>(asked.bx, 0, 2));
        if (function == 3) hand.button_bits = r.bx, hand.x = r.cx, hand.y = r.dx;
        if (function == 5) hand.presses[button] = 0;  // a reading counts from zero again
        if (function == 6) hand.releases[button] = 0;
    }
    return reading;
}

int64_t ReplayingOutside::clock() {
    if (live()) return inner_.clock();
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
    if (live()) return inner_.read_file(path, kind, problem);
    if (save_) {
        const TapeEvent recorded = take_of_file(TapeEvent::Kind::kFile, path, "a read of", "reads");
        return saved_bytes(recorded, problem);
    }
    ReadProblem why = ReadProblem::kNone;
    std::optional<std::string> bytes = inner_.read_file(path, kind, &why);
    if (problem) *problem = why;
    const TapeEvent now = file_read_event(path, bytes, why);
    const int64_t number = next_number();
    const TapeEvent recorded = take_of_file(TapeEvent::Kind::kFile, path, "a read of", "reads");
    // Why a file could not be read counts where the recording says.
    const bool same_problem = recorded.value >= 0 ||
                              read_problem_of(recorded) == ReadProblem::kNone ||
                              read_problem_of(recorded) == why;
    if (recorded.value != now.value || (recorded.value >= 0 && recorded.digest != now.digest) ||
        !same_problem)
        throw mismatch(number, ": " + quote_outside(now.text) + " is not the file recorded (" +
                                   (bytes ? "its bytes differ" : "it cannot be read now") + ")");
    return bytes;
}

Files::Saved ReplayingOutside::lock_file(const std::string& path,
                                         const std::function<Files::Saved()>& lock) {
    if (live()) return inner_.lock_file(path, lock);
    // A recording of the first format holds no locks: the lock is taken as it comes.
    if (tape_.header().format < 2) return save_ ? Files::Saved::kYes : inner_.lock_file(path, lock);
    const int64_t number = next_number();
    const TapeEvent recorded = take_of_file(TapeEvent::Kind::kLock, path, "the lock of", "locks");
    const Files::Saved locked = lock_of_event_value(recorded.value);
    if (save_) return locked;
    // Where the recorded run held the lock, so does the replay, which writes the file;
    // one that cannot have it now would write what it may not.
    if (locked == Files::Saved::kYes && inner_.lock_file(path, lock) != Files::Saved::kYes)
        throw mismatch(number,
                       ": the lock of " + quote_outside(recorded.text) + " cannot be had now");
    return locked;
}

bool ReplayingOutside::write_file(const std::string& path, std::string_view content) {
    if (live()) return inner_.write_file(path, content);
    // A recording of the first format holds no writes: the file is written as it comes.
    if (tape_.header().format < 2) return save_ ? true : inner_.write_file(path, content);
    const TapeEvent recorded = take_of_file(TapeEvent::Kind::kWrite, path, "a write of", "writes");
    // The file is replaced where it was, and kept as it was where the write failed; the
    // program is told what it was told then.
    if (recorded.value != 0 && !save_) inner_.write_file(path, content);
    return recorded.value != 0;
}

HandWait ReplayingOutside::hand_wait(int64_t until_us) {
    if (live()) return inner_.hand_wait(until_us);
    // A recording of an older format holds no such waits: the wait runs to its end.
    if (tape_.header().format < 3) {
        inner_.hand_wait(until_us);
        return {false, clock_.now_us()};
    }
    // Where the outside ended the program during the wait, the wait lets it in first.
    const TapeEvent* e = tape_.peek();
    if (e && e->kind == TapeEvent::Kind::kEnd) inner_.hand_wait(clock_.now_us());
    const int64_t lasted_us = next(TapeEvent::Kind::kHandWait).at_us;
    // The wait lasts as long as it did; the hand that ended it is the recording's.
    inner_.hand_wait(clock_.now_us() + lasted_us);
    return take(TapeEvent::Kind::kHandWait, [this](const TapeEvent& r) {
        return HandWait{r.value != 0, clock_.now_us()};
    });
}

bool ReplayingOutside::print_page(const std::vector<std::string>& cp437_lines) {
    if (live()) return inner_.print_page(cp437_lines);
    // The page still goes where the harness sends pages; the answer is the recorded one.
    const bool printed =
        take(TapeEvent::Kind::kPrinter, [](const TapeEvent& e) { return e.value != 0; });
    if (printed && !save_) inner_.print_page(cp437_lines);
    return printed;
}

}  // namespace gamepack
