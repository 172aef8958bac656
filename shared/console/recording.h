#pragma once
// A recording of everything a program took from outside the virtual PC, in the order
// taken: key polls and what they gave, shift states, mouse readings, clock readings,
// the files it read (name and digest), whether its score files were locked and
// written, the printer's answers, and how the outside ended it. Replayed, the same readings make
// the same program do the same things.
//
// The recording is a text file: header lines beginning with '#' (the first names the
// format: "# gamepack recording 2"; a recording of format 1 is read the same way and
// holds no locks or writes), then one event a line (the letters are the events' kinds):
//
//   k                 an empty key poll
//   k CODE T          a key: character CODE (1-255), taken at machine time T (us)
//   k 0 SCAN T        an extended key: the zero character and the scan code
//   s WORD            a shift-state reading
//   c DELTA           a clock reading: machine microseconds since the previous one
//   m F B AX BX CX DX [T]
//                     a mouse driver reading: function F (0, 3, 5 or 6) asked with bx B,
//                     the registers it gave; T when it gave something new
//   f NAME SIZE DIGEST   a file read: its name (%-escaped), bytes, FNV-1a 64 in hex
//   f NAME -          a file that could not be read
//   l NAME OK         the lock of a score file's update held (1), not had within its
//                     wait (0), or no folder to lock (-)
//   w NAME OK         a score file replaced (1) or left as it was by a write that failed (0)
//   p OK              the printer took a page (1) or not (0)
//   q STATUS STEPS    the outside ended the program (0 closed, 3 the harness stopped
//                     it), STEPS calls of the machine after the event before
//   q 1 STEPS WHY     the outside ended the program on an error: WHY names it
//                     ("display": the window's display went away)
//   * N               the event before, N more times
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
        kEnd
    };
    Kind kind = Kind::kKey;
    std::string text{};   // kKey: the key's text; kFile, kLock, kWrite: the file's name;
                          // kEnd: the word of an error end (ProgramExit::outside)
    int64_t value = 0;    // kShift: word; kClock: delta us; kFile: size, -1 unreadable;
                          // kLock: 1, 0 or -1 (lock_event_value); kWrite, kPrinter: 1 or 0;
                          // kEnd: exit status
    uint64_t digest = 0;  // kFile
    std::array<int16_t, 6> mouse{};  // kMouse: function, bx asked, ax, bx, cx, dx
    int64_t at_us = -1;              // kKey (a key), kMouse (a new reading): when
    int64_t steps = 0;               // kEnd
    bool operator==(const TapeEvent&) const = default;

    // What the event is, as an error message names it ("a key poll").
    static const char* what(Kind kind);
};

// The format recordings are written in: 2 records the locks and writes of score
// files, which 1 did not.
constexpr int kRecordingFormat = 2;

struct RecordingHeader {
    std::string program;
    std::string version;
    int64_t start_of_day_us = 0;
    CivilDate date;
    DisplayCaps caps;
    int mouse_buttons = 0;
    std::string front_end;  // "sdl", "terminal", "headless"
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
// The event of reading the file at `path`: its bytes, or nothing when it could not be read.
TapeEvent file_read_event(std::string_view path, const std::optional<std::string>& bytes);

// Writes a recording as the program goes: events that repeat are kept as one entry
// with a count. The text goes out when a key is taken and at least once a second of
// machine time, so that a recording of a program that was killed keeps what came
// before, and whoever watches the file sees each key as the program takes it.
class Recorder {
  public:
    // Nothing, with `error` set, when the file cannot be created.
    static std::unique_ptr<Recorder> create(const std::string& path, const RecordingHeader& header,
                                            std::string& error);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // `now_us`: the machine's time.
    void add(const TapeEvent& event, int64_t now_us);
    // Writes what is waiting; false when the file could not be written.
    bool finish();

  private:
    explicit Recorder(std::FILE* file) : file_(file) {}
    void flush_repeats();
    void write(std::string_view text);
    void send();

    std::FILE* file_;
    std::string buffer_;
    std::optional<TapeEvent> last_;
    int64_t repeats_ = 0;
    int64_t last_clock_us_ = 0;
    int64_t sent_us_ = 0;
    bool failed_ = false;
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

  private:
    struct Entry {
        TapeEvent event;  // a clock reading keeps its step from the reading before
        int64_t count;
    };
    void settle();

    RecordingHeader header_;
    std::vector<Entry> entries_;
    size_t at_ = 0;     // the entry the next event comes from
    int64_t used_ = 0;  // events already taken from it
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
