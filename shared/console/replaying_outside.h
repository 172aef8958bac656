#pragma once
// The replaying outside: takes each reading from a recording (a Tape), checking that it
// is of the kind the program asks for, and ends the program where the recording says
// the outside ended it. Where the program asks for something the recording does not
// hold next, the replay ends with an internal error naming the event.
#include <cstdint>

#include "console/clock.h"
#include "console/outside.h"
#include "console/recording.h"

namespace gamepack {

class ReplayingOutside : public Outside {
  public:
    // `inner`: the outside of the replay's own front end, which is pumped, prints the
    // pages that were printed, resets the mouse driver on the program's reset, and
    // reads and writes the files. `clock`: the machine's virtual clock, which follows
    // the recorded readings. After event `until` (0: never) the program is stopped as
    // the harness stops it (ReplayStop); more than `polls_allowed` empty key polls (0:
    // no limit) end it with an internal error.
    ReplayingOutside(Tape tape, int64_t until, int64_t polls_allowed, Outside& inner, Clock& clock);

    void enter(int64_t call) override;
    KeyReading key() override;
    uint16_t shift_state() override;
    MouseReading mouse(MouseRegisters asked) override;
    int64_t clock() override;
    std::optional<std::string> read_file(const std::string& path, FileKind kind,
                                         ReadProblem* problem) override;
    Files::Saved lock_file(const std::string& path,
                           const std::function<Files::Saved()>& lock) override;
    bool write_file(const std::string& path, std::string_view content) override;
    bool print_page(const std::vector<std::string>& cp437_lines) override;

  private:
    // Takes the next event, which must be of `kind` (throws ProgramExit otherwise), and
    // gives what `read` reads of it.
    template <class Read>
    auto take(TapeEvent::Kind kind, const Read& read) {
        auto reading = read(next(kind));
        tape_.take();
        calls_.event();
        return reading;
    }
    TapeEvent take(TapeEvent::Kind kind) {
        return take(kind, [](const TapeEvent& e) { return e; });
    }
    // The next event, which must be of `kind`; throws ProgramExit otherwise.
    const TapeEvent& next(TapeEvent::Kind kind);
    // Takes the next event, which must be of `kind` and name the file at `path`; throws
    // otherwise ("event N is <noun> X, but the program <verb> Y").
    TapeEvent take_of_file(TapeEvent::Kind kind, const std::string& path, const char* noun,
                           const char* verb);
    // The number the next event has.
    int64_t next_number() const { return tape_.taken() + 1; }
    // Counts an empty key poll against the polls allowed.
    void empty_poll();

    Tape tape_;
    int64_t until_;
    // The empty key polls the replay may take, and has taken: its clock moves only as
    // the recording's readings say, so that polls alone never bring the time limit.
    int64_t polls_allowed_;
    int64_t polls_ = 0;
    Outside& inner_;
    Clock& clock_;
    CallsSinceEvent calls_;
};

}  // namespace gamepack
