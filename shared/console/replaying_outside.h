#pragma once
// The replaying outside: takes each reading from a recording (a Tape), checking that it
// is of the kind the program asks for, and ends the program where the recording says
// the outside ended it. Where the program asks for something the recording does not
// hold next, the replay ends with an internal error naming the event.
#include <cstdint>
#include <functional>
#include <vector>

#include "console/clock.h"
#include "console/mouse.h"
#include "console/outside.h"
#include "console/recording.h"
#include "console/save_file.h"

namespace gamepack {

// A silent replay of a save's tape stopped at the moment it was asked to reach.
struct MomentReached {};

// How a save's tape is replayed: silently (the outside is not let in, nothing is shown
// or sounded), the files read from the save rather than the disk, and nothing locked,
// written or printed (what the recorded run was told is told again). At the tape's end
// the replay either hands the program over to the outside it stands on (a load: from
// then on every reading is live) or stops (MomentReached) at the first call at or past
// a moment of the program's time (a look at an earlier moment).
struct SaveReplay {
    const std::vector<SavedFile>* files = nullptr;  // the save's
    // The hand-over at the tape's end, told once, before the first live call; or, when
    // empty, the stop at `stop_at_us` (or at the tape's end, whichever comes first).
    std::function<void()> hand_over;
    int64_t stop_at_us = 0;
    // The machine's mouse driver, which follows the hand as the tape's readings show it,
    // so that the program finds it where it was at the tape's end.
    MouseDriver* hand = nullptr;
};

class ReplayingOutside : public Outside {
  public:
    // `inner`: the outside of the replay's own front end, which is pumped, prints the
    // pages that were printed, resets the mouse driver on the program's reset, and
    // reads and writes the files. `clock`: the machine's virtual clock, which follows
    // the recorded readings. After event `until` (0: never) the program is stopped as
    // the harness stops it (ReplayStop); more than `polls_allowed` empty key polls (0:
    // no limit) end it with an internal error.
    ReplayingOutside(Tape tape, int64_t until, int64_t polls_allowed, Outside& inner, Clock& clock);
    // A save's tape, replayed as `save` says.
    ReplayingOutside(Tape tape, int64_t polls_allowed, Outside& inner, Clock& clock,
                     SaveReplay save);

    const Tape& tape() const { return tape_; }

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
    HandWait hand_wait(int64_t until_us) override;
    bool print_page(const std::vector<std::string>& cp437_lines) override;

  private:
    // A load whose tape is used up: the readings are the inner outside's from now on
    // (the hand-over is made at the first).
    bool live();
    // The bytes of a file the save holds, for the event recorded.
    std::optional<std::string> saved_bytes(const TapeEvent& recorded, ReadProblem* problem) const;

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
    std::optional<SaveReplay> save_;
    bool handed_over_ = false;
};

}  // namespace gamepack
