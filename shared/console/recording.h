#pragma once
// A recording of everything a program took from outside the virtual PC, in the order
// taken: key polls and what they gave, shift states, mouse readings, clock readings,
// the files it read (name and digest), whether its score files were locked and
// written, the printer's answers, and how the outside ended it. Replayed, the same readings make
// the same program do the same things.
//
// The recording is a text file: header lines beginning with '#' (the first names the
// format: "# gamepack recording 3"; recordings of formats 1 and 2 are read the same
// way, 1 holding no locks or writes and neither holding waits the mouse may end), then
// one event a line (the letters are the events' kinds):
//
//   k                 an empty key poll
//   k ~ D             an empty key poll that let D us pass instead of 1 ms (in virtual
//                     time: a scripted event came sooner, or a replay's clock stood)
//   k CODE T          a key: character CODE (1-255), taken at machine time T (us)
//   k 0 SCAN T        an extended key: the zero character and the scan code
//   s WORD            a shift-state reading
//   c DELTA           a clock reading: machine microseconds since the previous one
//   m F B AX BX CX DX [T]
//                     a mouse driver reading: function F (0, 3, 5 or 6) asked with bx B,
//                     the registers it gave; T when it gave something new
//   f NAME SIZE DIGEST   a file read: its name (%-escaped), bytes, FNV-1a 64 in hex
//   f NAME - [WHY]    a file that could not be read: missing, not-a-file, too-large or
//                     unreadable (no WHY: not told)
//   l NAME OK         the lock of a score file's update held (1), not had within its
//                     wait (0), or no folder to lock (-)
//   w NAME OK         a score file replaced (1) or left as it was by a write that failed (0)
//   p OK              the printer took a page (1) or not (0)
//   a WOKE D          a wait that the mouse may end lasted D us, ended by the pointer or
//                     a button (1) or at its own end (0)
//   q STATUS STEPS    the outside ended the program (0 closed, 3 the harness stopped
//                     it), STEPS calls of the machine after the event before
//   q 1 STEPS WHY     the outside ended the program on an error: WHY names it
//                     ("display": the window's display went away)
//   * N               the event before, N more times
//   + N K             the K entries before (an entry: an event's line and its "* N"),
//                     N more times: what a program does over and over while it waits
//   = D N             the N entries that stand D entries back, once more (N <= D): what
//                     a program does again after something else (a "+" line counts as
//                     one entry, which no copy takes in; both from format 3)
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/clock.h"
#include "console/files.h"
#include "console/frontend.h"

namespace gamepack {

struct TapeEvent {
    enum class Kind : uint8_t {
        kKey,
        kShift,
        kClock,
        kMouse,
        kFile,
        kLock,
        kWrite,
        kPrinter,
        kHandWait,
        kEnd
    };
    Kind kind = Kind::kKey;
    std::string text{};              // kKey: the key's text; kFile, kLock, kWrite: the file's name;
                                     // kEnd: the word of an error end (ProgramExit::outside)
    int64_t value = 0;               // kShift: word; kClock: delta us; kFile: size, -1 unreadable;
                                     // kLock: 1, 0 or -1 (lock_event_value); kWrite, kPrinter,
                                     // kHandWait: 1 or 0; kEnd: exit status
    uint64_t digest = 0;             // kFile
    std::array<int16_t, 6> mouse{};  // kMouse: function, bx asked, ax, bx, cx, dx
    int64_t at_us = -1;              // kKey (a key), kMouse (a new reading): when;
                                     // kKey (an empty poll): the time it let pass where
                                     // that was not 1 ms; kHandWait: how long it lasted
    int64_t steps = 0;               // kEnd
    bool operator==(const TapeEvent&) const = default;

    // What the event is, as an error message names it ("a key poll").
    static const char* what(Kind kind);
};

// The format recordings are written in: 2 records the locks and writes of score
// files, which 1 did not.
constexpr int kRecordingFormat = 3;

struct RecordingHeader {
    std::string program;
    std::string version;
    int64_t start_of_day_us = 0;
    CivilDate date;
    DisplayCaps caps;
    int mouse_buttons = 0;
    std::string front_end;  // "sdl", "terminal", "headless"
    // Recorded in virtual time: every empty key poll let 1 ms pass, or what it says,
    // and a replay lets the same pass (in real time the readings alone place the clock).
    bool virtual_time = false;
    int format = kRecordingFormat;
};

// 64-bit FNV-1a of the bytes.
uint64_t digest_of(std::string_view bytes);

// A lock's outcome as the value of its event (1 held, 0 not had in time, -1 no folder),
// and back.
int64_t lock_event_value(Files::Saved locked);
Files::Saved lock_of_event_value(int64_t value);

// The name a recording gives a file: the last part of its path.
std::string recorded_file_name(std::string_view path);
// The event of reading the file at `path`: its bytes, or nothing when it could not be
// read, and then why (kept in the event's digest).
TapeEvent file_read_event(std::string_view path, const std::optional<std::string>& bytes,
                          ReadProblem problem = ReadProblem::kNone);
// Why a file recorded as unread could not be read; kNone when the recording does not say.
ReadProblem read_problem_of(const TapeEvent& file_event);

// Writes a recording as the program goes: events that repeat are kept as one entry
// with a count. The text goes out when a key is taken and at least once a second of
// machine time, so that a recording of a program that was killed keeps what came
// before, and whoever watches the file sees each key as the program takes it. The
// whole text is kept as well, so that a save can take the tape so far at any moment.
class Recorder {
  public:
    // Nothing, with `error` set, when the file cannot be created.
    static std::unique_ptr<Recorder> create(const std::string& path, const RecordingHeader& header,
                                            std::string& error);
    // A recording kept only in memory.
    static std::unique_ptr<Recorder> in_memory(const RecordingHeader& header);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The most entries a group repeat ("+ N K") takes in, and how far back a copy
    // ("= D N") may look.
    static constexpr size_t kMostGroupLines = 16;
    static constexpr size_t kMostCopyBack = 4096;

    // `now_us`: the machine's time.
    void add(const TapeEvent& event, int64_t now_us);
    // Whether its header says it is made in virtual time.
    bool virtual_time() const { return virtual_time_; }
    // Before anything is added: the recording goes on after `text`, a recording whose
    // last clock reading was `last_clock_us` (a loaded game's tape, which its replay
    // need not record again).
    void go_on_after(std::string text, int64_t last_clock_us);
    // The recording so far, as its file will hold it (the runs, copies and groups still
    // open written as they stand).
    std::string text() const;
    // Writes what is waiting; false when the file could not be written. Nothing is
    // added after it.
    bool finish();

  private:
    // An event and its repeats: one line, and a "* N" after it for N repeats.
    struct Entry {
        TapeEvent event;
        int64_t count = 1;
        bool operator==(const Entry&) const = default;
    };

    explicit Recorder(std::FILE* file) : file_(file) {}
    // An entry is complete (another event came): counted in a group, taken into a copy,
    // or written.
    void complete(const Entry& entry);
    // The same without a group running.
    void take_in(const Entry& entry);
    static uint64_t hash_of(const Entry& entry);
    void append(const Entry& entry);  // to the window
    void trim_window();               // to the last kMostCopyBack entries
    // The entries of the window's end repeat those before them: a group begins.
    void look_for_group();
    // The copy running ends: written as a copy, or as its entries where that is shorter.
    void end_copy();
    // The group running ends: its repeats and the part of one written out.
    void end_group();
    static std::string lines_of(const Entry& entry);
    std::string copy_text() const;
    std::string open_text() const;  // what complete lines will say of the open state
    void write(std::string_view text);
    void send();

    std::FILE* file_;
    std::string text_;              // everything written
    size_t sent_ = 0;               // of it, what the file has
    std::optional<Entry> pending_;  // the event that came last, and its repeats so far
    // The last entries since the last group, as a reader of the file holds them (copies
    // written out): what copies and groups are found in.
    std::vector<Entry> window_;
    size_t window_start_ = 0;  // the number, over the recording, of the window's first entry
    std::unordered_map<uint64_t, size_t> last_at_;  // where each entry was last, by number
    std::vector<size_t> earlier_;  // for each entry of the window, where it was before
    int64_t markers_ = 0;          // group repeats written
    // A copy running, `copy_length_` entries so far (0: none), from each of these
    // distances back that still match.
    std::vector<size_t> copy_backs_;
    size_t copy_length_ = 0;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    static constexpr int kCopiesTried = 16;
    // A group running: its entries, its whole repeats so far and how far into the next.
    std::vector<Entry> group_;
    int64_t group_repeats_ = 0;
    size_t group_done_ = 0;
    int64_t last_clock_us_ = 0;
    int64_t sent_us_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    bool virtual_time_ = false;
};

// A recording read back, event by event.
class Tape {
  public:
    // The most readings a recording may hold besides empty key polls. Only empty polls
    // come in long runs (a program waiting at a prompt), and a replay bounds them by its
    // time limit; every other reading is a line of its own or in a short run, and a
    // recording is read only up to 16 MB: a few million of them. More is no recording
    // of play, and replayed it would only keep the program busy.
    static constexpr int64_t kMostReadings = int64_t{1} << 25;
    // The most entries (lines) a recording holds once its copies are written out.
    static constexpr size_t kMostEntries = size_t{1} << 21;

    // Parses a recording; nothing, with `error` naming the line, when it is malformed.
    static std::optional<Tape> parse(std::string_view text, std::string& error);

    const RecordingHeader& header() const { return header_; }
    // The next event without taking it, or nothing at the end.
    const TapeEvent* peek() const;
    // Takes the next event.
    void take();
    // Takes the next event and every repeat of it that follows at once; how many.
    int64_t take_run();
    // Events taken so far (the number of the last one taken).
    int64_t taken() const { return taken_; }
    int64_t size() const { return total_; }
    // The last clock reading taken (0 before the first).
    int64_t clock_us() const { return clock_us_; }

  private:
    struct Entry {
        TapeEvent event;  // a clock reading keeps its step from the reading before
        int64_t count;
        // A group repeat instead: the `group` entries before it, `count` more times.
        size_t group = 0;
    };
    // Moves on to the entry after the one just used up (back into a group repeat's
    // lines while it has repeats left).
    void next_entry();
    void settle();

    RecordingHeader header_;
    // Shared by the copies of a tape, each reading it on its own: an hour of play is a
    // million entries, and a load takes a copy.
    std::shared_ptr<const std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    size_t at_ = 0;            // the entry the next event comes from
    int64_t used_ = 0;         // events already taken from it
    int64_t group_left_ = -1;  // of the group repeat after the entries being taken, if any
    int64_t taken_ = 0;
    int64_t total_ = 0;
    int64_t clock_us_ = 0;  // the last clock reading taken
    TapeEvent current_;     // the next event, with its clock reading added up
};

// One line of event text, without its line end, for a recording (used by tools and
// tests); and back.
std::string event_line(const TapeEvent& event);
std::optional<TapeEvent> parse_event_line(std::string_view line);

// The header as its lines, each ending in a line end.
std::string header_text(const RecordingHeader& header);

// A key script that types the keys and moves the mouse as the recording shows, at
// the machine times it took them.
std::string key_script_from(const Tape& tape);

}  // namespace gamepack
