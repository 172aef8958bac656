#pragma once
// The outside world as a program meets it, behind one interface: every reading the
// program takes from outside the virtual PC (a key poll, the shift state, a mouse
// driver reading, the clock, a file's bytes, a score file's lock and write, the
// printer's answer), and the moments when the outside comes in (input arrives, the picture is
// shown, and the outside may end the program).
//
// The machine holds one outside and asks it everything; the kinds are
//   LiveOutside       the front end, the keyboard buffer, the mouse driver, the clock
//                     and the file system (live_outside.h)
//   RecordingOutside  passes each reading on to another outside and writes it to a
//                     Recorder (recording_outside.h)
//   ReplayingOutside  takes each reading from a Tape, checking that it is of the kind
//                     asked for (replaying_outside.h)
// and they stack: a replay that is recorded is a recording outside over a replaying
// one over the live one.
//
// Where the outside ends the program is kept by counting the machine's calls that let
// it in (every key, shift and mouse poll, every clearing of the keys, every wait): the
// machine numbers them, each outside is told the number as the outside comes in, and a
// recorded end is written as the calls since the event before it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.h"
#include "console/keyboard.h"
#include "console/program_exit.h"

namespace gamepack {

// What a key poll gave: a key or none, and the machine time it was taken at.
struct KeyReading {
    std::optional<Key> key;
    int64_t at_us = -1;

    // As the program sees it: "" (no key), one character, or "\0" and the scan code.
    std::string text() const {
        if (!key) return {};
        if (key->ch != 0) return std::string(1, static_cast<char>(key->ch));
        return std::string{'\0', static_cast<char>(key->scan)};
    }
    // And back.
    static KeyReading of(std::string_view text, int64_t at_us) {
        if (text.empty()) return {std::nullopt, at_us};
        const auto byte = [&](size_t i) {
            return i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{0};
        };
        return {byte(0) != 0 ? Key{byte(0), 0, 0} : Key{0, byte(1), 0}, at_us};
    }
};

// The registers of a mouse driver call.
struct MouseRegisters {
    int16_t ax = 0, bx = 0, cx = 0, dx = 0;
    bool operator==(const MouseRegisters&) const = default;
};

// What a reading of the mouse driver gave: the registers, and the machine time.
struct MouseReading {
    MouseRegisters registers;
    int64_t at_us = -1;
};

// How a wait that the mouse may end ended: by the pointer or a button (woke), or at its
// own end; and the machine time then.
struct HandWait {
    bool woke = false;
    int64_t at_us = 0;
};

// Counts the calls of the machine since the last event an outside recorded or took:
// where an end comes.
class CallsSinceEvent {
  public:
    // Call number `call` of the machine lets the outside in.
    void call(int64_t call) { call_ = call; }
    // An event was recorded or taken during the latest call.
    void event() { mark_ = call_; }
    int64_t count() const { return call_ - mark_; }

  private:
    int64_t call_ = 0, mark_ = 0;
};

// The replay stopped after the event the tester named (GAMEPACK_REPLAY_UNTIL): the
// harness's stop, which a recording of the replay does not keep, so that it holds the
// events up to there and no more.
struct ReplayStop : ProgramExit {
    ReplayStop() : ProgramExit{kHarnessStop, {}} {}
};

class Outside {
  public:
    virtual ~Outside() = default;

    // The outside comes in during call number `call` of the machine (numbered from 1
    // over the run; one call may let it in more than once, as a wait does): input
    // arrives, the picture is shown. Throws ProgramExit where the outside ends the
    // program.
    virtual void enter(int64_t call) = 0;

    // ---- readings, each taken during the machine's latest call
    // A key poll. An empty one lets the outside's time pass (1 ms in virtual time).
    virtual KeyReading key() = 0;
    virtual uint16_t shift_state() = 0;
    // A reading of mouse driver function `asked.ax` (0 reset, 3 state, 5 presses, 6
    // releases), with the registers as the program set them.
    virtual MouseReading mouse(MouseRegisters asked) = 0;
    // The clock: machine microseconds since the program started.
    virtual int64_t clock() = 0;
    // The bytes of a file of the program's, as read_bounded reads them.
    virtual std::optional<std::string> read_file(const std::string& path, FileKind kind,
                                                 ReadProblem* problem) = 0;
    // The lock an update of the score file at `path` takes (Files::update), which `lock`
    // takes on the file system: kYes when it is held, or why not.
    virtual Files::Saved lock_file(const std::string& path,
                                   const std::function<Files::Saved()>& lock) = 0;
    // Replaces a score file with `content` (Files::replace); whether it was written.
    virtual bool write_file(const std::string& path, std::string_view content) = 0;
    // Waits until machine time `until_us`, ending at once when the pointer moves or a
    // button changes (a pause that must follow the hand); what ended it is a reading.
    virtual HandWait hand_wait(int64_t until_us) = 0;
    // Prints a page of CP437 lines; whether the printer took it.
    virtual bool print_page(const std::vector<std::string>& cp437_lines) = 0;
};

}  // namespace gamepack
