/*
 * Passes each reading on from another outside unchanged, and puts what it gave on a tape. A
 * reading is taken from the inner outside first, made into an event, counted, and handed to the
 * recorder with the clock's time after the reading. While standing by, or with no recorder,
 * readings pass and are counted but not taped, until go_on_after switches taping on again. An end
 * of the program takes its own path, through enter.
 */
#include "console/recording_outside.h"

#include <algorithm>
#include <utility>

namespace gamepack {

RecordingOutside::RecordingOutside(std::unique_ptr<Recorder> recorder, Outside& inner,
                                   const Clock& clock)
    : recorder_(std::move(recorder)), inner_(inner), clock_(clock) {}

void RecordingOutside::keep(const std::string& name, const std::string& bytes) {
    const uint64_t digest = digest_of(bytes);
    // The digest spares most byte comparisons; the bytes still decide, so two contents with one
    // digest are both kept. A file read again after it changed gets a second entry under the same
    // name.
    for (const auto& [kept_digest, kept] : files_)
        if (kept_digest == digest && kept.name == name && kept.bytes == bytes) return;
    files_.push_back({digest, SavedFile{name, bytes}});
}

std::vector<SavedFile> RecordingOutside::files_read() const {
    std::vector<SavedFile> out;
    out.reserve(files_.size());
    for (const auto& kept : files_) out.push_back(kept.second);
    return out;
}

std::string RecordingOutside::tape() const {
    return recorder_ ? recorder_->text() : std::string();
}

bool RecordingOutside::finish() {
    if (!recorder_) return true;
    const bool ok = recorder_->finish();
    // Dropped even when writing failed, so a second call returns true and says nothing of the
    // first result.
    recorder_.reset();
    return ok;
}

void RecordingOutside::record(const TapeEvent& event) {
    // Counted even when nothing is taped, so that the steps of a later end start from the last
    // reading, replayed or not.
    calls_.event();
    if (recorder_ && !standing_by_) recorder_->add(event, clock_.now_us());
}

void RecordingOutside::go_on_after(const std::string& tape, const std::vector<SavedFile>& files,
                                   int64_t last_clock_us) {
    standing_by_ = false;
    if (recorder_) recorder_->go_on_after(tape, last_clock_us);
    for (const SavedFile& f : files) keep(f.name, f.bytes);
}

void RecordingOutside::record_end(const ProgramExit& how) {
    if (end_recorded_ || !recorder_) return;
    // Ends of the program's own (its end, a failure path, an internal error) follow
    // from the readings before them.
    const bool outside = how.status == ProgramExit::kNormal ||
                         how.status == ProgramExit::kHarnessStop || !how.outside.empty();
    if (!outside) return;
    // Set only here, past the test above: an end of the program's own does not use up the one
    // record.
    end_recorded_ = true;
    TapeEvent e{TapeEvent::Kind::kEnd};
    e.value = how.status;
    e.steps = calls_.count();
    e.text = how.outside;
    recorder_->add(e, clock_.now_us());
}

void RecordingOutside::enter(int64_t call) {
    // Counted before the inner call, so an end thrown there includes this call in its steps; a
    // replay counts in the same order before it compares.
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
    const int64_t before_us = clock_.now_us();
    const KeyReading key = inner_.key();
    TapeEvent e{TapeEvent::Kind::kKey};
    e.text = key.text();
    e.at_us = key.at_us;
    // In virtual time an empty poll lets 1 ms pass, or less when a scripted event
    // comes sooner: that is kept, so that a replay's clock goes as this one did.
    if (!key.key && recorder_ && recorder_->virtual_time()) {
        const int64_t passed_us = clock_.now_us() - before_us;
        // A poll cut short after 400 us writes 400. A full 1000 is not written; a replay takes
        // that length when the event's time is negative.
        if (passed_us >= 0 && passed_us < 1000) e.at_us = passed_us;
    }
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
    // Functions 5 and 6 are asked of each button in turn: each has its own.
    const size_t button = static_cast<size_t>(std::clamp<int>(asked.bx, 0, 2));
    // Function 5 with button 1 gets slot 3, function 6 with button 2 slot 7. The clamp on bx keeps
    // the index within the eight slots.
    const size_t slot = asked.ax == 0   ? 0
                        : asked.ax == 3 ? 1
                        : asked.ax == 5 ? 2 + button
                                        : 5 + button;
    auto& last = last_mouse_reading_[slot];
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
    ReadProblem why = ReadProblem::kNone;
    std::optional<std::string> bytes = inner_.read_file(path, kind, &why);
    if (problem) *problem = why;
    record(file_read_event(path, bytes, why));
    // Files read while standing by are left to go_on_after, which gets them from the save. An
    // empty file counts as read and is kept.
    if (bytes && !standing_by_) keep(recorded_file_name(path), *bytes);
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

HandWait RecordingOutside::hand_wait(int64_t until_us) {
    const int64_t start_us = clock_.now_us();
    const HandWait waited = inner_.hand_wait(until_us);
    TapeEvent e{TapeEvent::Kind::kHandWait};
    e.value = waited.woke;
    // A length, not a moment: a wait from 5000 to 12000 writes 7000, which a replay adds to its
    // own clock.
    e.at_us = waited.at_us - start_us;
    record(e);
    return waited;
}

bool RecordingOutside::print_page(const std::vector<std::string>& cp437_lines) {
    return record_value(TapeEvent::Kind::kPrinter, inner_.print_page(cp437_lines));
}

}  // namespace gamepack
