#include "console/recording_outside.h"

#include <utility>

namespace gamepack {

RecordingOutside::RecordingOutside(std::unique_ptr<Recorder> recorder, Outside& inner,
                                   const Clock& clock)
    : recorder_(std::move(recorder)), inner_(inner), clock_(clock) {}

bool RecordingOutside::finish() {
    if (!recorder_) return true;
    const bool ok = recorder_->finish();
    recorder_.reset();
    return ok;
}

void RecordingOutside::record(const TapeEvent& event) {
    calls_.event();
    if (recorder_) recorder_->add(event, clock_.now_us());
}

void RecordingOutside::record_end(const ProgramExit& how) {
    if (end_recorded_ || !recorder_) return;
    // Ends of the program's own (its end, a failure path, an internal error) follow
    // from the readings before them.
    const bool outside = how.status == ProgramExit::kNormal ||
                         how.status == ProgramExit::kHarnessStop || !how.outside.empty();
    if (!outside) return;
    end_recorded_ = true;
    TapeEvent e{TapeEvent::Kind::kEnd};
    e.value = how.status;
    e.steps = calls_.count();
    e.text = how.outside;
    recorder_->add(e, clock_.now_us());
}

void RecordingOutside::enter(int64_t call) {
    calls_.call(call);
    try {
        inner_.enter(call);
    } catch (const ReplayStop&) {
        throw;
    } catch (const ProgramExit& e) {
        record_end(e);
        throw;
    }
}

KeyReading RecordingOutside::key() {
    const KeyReading key = inner_.key();
    TapeEvent e{TapeEvent::Kind::kKey};
    e.text = key.text();
    e.at_us = key.at_us;
    record(e);
    return key;
}

template <class Value>
Value RecordingOutside::record_value(TapeEvent::Kind kind, Value value, std::string name) {
    TapeEvent e{kind};
    e.text = std::move(name);
    e.value = value;
    record(e);
    return value;
}

uint16_t RecordingOutside::shift_state() {
    return record_value(TapeEvent::Kind::kShift, inner_.shift_state());
}

MouseReading RecordingOutside::mouse(MouseRegisters asked) {
    const MouseReading reading = inner_.mouse(asked);
    const MouseRegisters& r = reading.registers;
    TapeEvent e{TapeEvent::Kind::kMouse};
    e.mouse = {asked.ax, asked.bx, r.ax, r.bx, r.cx, r.dx};
    // The time of a reading that differs from the one before, for key scripts.
    auto& last = last_mouse_reading_[asked.ax == 0 ? 0 : asked.ax - 2];
    if (e.mouse != last) e.at_us = reading.at_us;
    last = e.mouse;
    record(e);
    return reading;
}

int64_t RecordingOutside::clock() {
    return record_value(TapeEvent::Kind::kClock, inner_.clock());
}

std::optional<std::string> RecordingOutside::read_file(const std::string& path, FileKind kind,
                                                       ReadProblem* problem) {
    std::optional<std::string> bytes = inner_.read_file(path, kind, problem);
    record(file_read_event(path, bytes));
    return bytes;
}

Files::Saved RecordingOutside::lock_file(const std::string& path,
                                         const std::function<Files::Saved()>& lock) {
    const Files::Saved locked = inner_.lock_file(path, lock);
    record_value(TapeEvent::Kind::kLock, lock_event_value(locked), recorded_file_name(path));
    return locked;
}

bool RecordingOutside::write_file(const std::string& path, std::string_view content) {
    return record_value(TapeEvent::Kind::kWrite, inner_.write_file(path, content),
                        recorded_file_name(path));
}

bool RecordingOutside::print_page(const std::vector<std::string>& cp437_lines) {
    return record_value(TapeEvent::Kind::kPrinter, inner_.print_page(cp437_lines));
}

}  // namespace gamepack
