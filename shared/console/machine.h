#pragma once
// The virtual PC: text and graphics screens, palette registers, keyboard, mouse
// driver, clock, random numbers, the voice's timeline and the files, behind one
// object. Game and library code reach the platform only through it.
//
// Every wait goes through one primitive (wait_until_us): in real time it sleeps, in
// virtual time the clock jumps. The front end is pumped from there and from every
// key or mouse read, so programs stay written top to bottom.
//
// Input from the outside world comes in through one door, input(); programs read it
// through the machine's procedures (inkey, shift_state, mouse_call), never through
// the keyboard or mouse objects. Every reading the program takes from outside goes
// through the machine's Outside (outside.h): the live one, or a recording or a replay
// of it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "console/files.h"
#include "console/frontend.h"
#include "console/graphics_screen.h"
#include "console/input.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/outside.h"
#include "console/random.h"
#include "console/recording.h"
#include "console/save_file.h"
#include "console/sound_timeline.h"
#include "console/text_screen.h"

namespace gamepack {

struct Overlay;

enum class ScreenMode { kText, kGraphics };

struct Cursor {
    int row = 1, column = 1;  // from 1
    bool visible = false;
    int start = 5, stop = 7;  // scan lines of the 8-line cell of the time (0-7)
};

// How the picture changed since a front end last took its changes.
struct PictureChanges {
    bool everything = false;  // the palette, the mode, the width or the page shown changed
    Region region;            // a few boxes covering every pixel that changed (empty: none)
};

// Follows the voice's timeline as the run goes (the sound log and the WAV file are
// written so), so that the machine need not keep what it has taken.
class SoundFollower {
  public:
    virtual ~SoundFollower() = default;
    // Called from every pump: takes what is new in `timeline`, machine time `now_us`.
    virtual void follow(const SoundTimeline& timeline, int64_t now_us) = 0;
    // The earliest machine time of the timeline it still needs.
    virtual int64_t sound_needed_from_us() const = 0;
};

// The pack's menu, as the machine calls on it (console/menu/menu_runner.h).
class MenuHost {
  public:
    virtual ~MenuHost() = default;
    // Runs the menu from the pump, the program paused meanwhile; returns when the
    // program goes on (or is to be closed: the pump then closes it). `at_start`: the
    // menu opened by itself as the program began.
    virtual void run_menu(Machine& pc, bool at_start) = 0;
    // The outside is closing the program (a closed window, Ctrl+C, a hang-up, the
    // menu's Quit) while it runs.
    virtual void closing(Machine& pc) = 0;
};

class LiveOutside;
class RecordingOutside;
class ReplayingOutside;
class Machine;

// The program a machine runs: its name and version (what its saves and recordings
// name), and the program itself, which the machine can run again on a tape of its own.
struct ProgramInfo {
    std::string name;
    std::string version;
    std::function<void(Machine&)> body;
};

// Ends a run of the program so that it starts again from `save` (a save loaded, a
// moment continued from): thrown from the machine, caught where the program runs.
struct ProgramRestart {
    std::shared_ptr<const Save> save;
};

class Machine : private FileDoor {
  public:
    static constexpr int kRows = 25;
    static constexpr int kTextPages = 8;

    Machine(FrontEnd& front_end, Clock clock, Files files);
    ~Machine() override;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    FrontEnd& front_end() { return front_end_; }
    const DisplayCaps& caps() const { return caps_; }

    // ---- screen modes
    ScreenMode mode() const { return mode_; }
    // Text columns: 40 or 80 (80 in graphics mode).
    int width() const { return width_; }
    // Opens the graphics screen (true) or returns to the 80-column text screen.
    // False when the display has no graphics screen. Resets the palette and clears.
    bool set_screen(ScreenMode m);
    // 40 or 80 columns on the text screen; clears it and resets the palette.
    void set_width(int columns);
    // Selects the text page written to and the one shown (0-7); false if refused.
    bool set_pages(int active, int visible);
    int visible_page() const { return visible_page_; }

    // ---- palette registers (text and graphics alike)
    // Remaps attribute 0-15 to display colour 0-63; false when the display has no
    // palette registers.
    bool set_palette(int attribute, int colour);
    const std::array<uint8_t, 16>& palette() const { return palette_; }

    // ---- text output, on either screen (rows and columns from 1)
    void cls();  // blanks in the current background and homes the cursor
    // Each argument optional: omitted keeps it. Values out of range are ignored.
    void locate(std::optional<int> row, std::optional<int> column = {},
                std::optional<int> cursor = {}, std::optional<int> start = {},
                std::optional<int> stop = {});
    void color(std::optional<int> fg, std::optional<int> bg = {});
    int fg() const { return fg_; }
    int bg() const { return bg_; }
    // Writes CP437 text at the cursor, which advances, wrapping at the right edge and
    // scrolling rows 1-25 when it moves past row 25. A row filled exactly leaves the
    // cursor waiting at its end: a line end then takes one row, not two, and on row
    // 25 nothing scrolls until more is written.
    void print(std::string_view text);
    void newline();      // ends the line
    void print_comma();  // tabs to the next 14-column zone
    void print_line(std::string_view text) {
        print(text);
        newline();
    }
    int csrlin() const { return cursor_.row; }
    int pos() const;
    const Cursor& cursor() const { return cursor_; }
    // The text page shown (in graphics mode: the text last written into each cell).
    const TextPage& visible_text() const;
    // The cell at (row, column) of the active page (text) or of the graphics text record.
    const Cell& cell(int row, int column) const;

    // ---- graphics screen (only meaningful in graphics mode)
    GraphicsScreen& graphics() { return graphics_; }
    const GraphicsScreen& graphics() const { return graphics_; }

    // ---- input from the outside world: keys, shift state, pointer, close
    // The one way in, for every front end and test. A key goes into the keyboard
    // buffer (dropped when it is full), the pointer to the mouse driver, which keeps it
    // inside the program's range; a close request ends the program at the next pump.
    void input(const InputEvent& event);
    bool close_requested() const { return close_requested_; }

    // ---- keyboard
    // One key without waiting: "", one character, or "\0" and the scan code. An empty
    // poll lets time pass (1 ms in virtual time).
    std::string inkey();
    uint16_t shift_state();
    // Empties the keyboard buffer.
    void clear_keys();

    // ---- mouse driver: functions 0-8 of the driver interface (see MouseDriver::call)
    void mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
    bool mouse_driver_installed() const { return mouse_.installed; }
    // The driver's state, for the front ends (the pointer they show).
    const MouseDriver& mouse_state() const { return mouse_; }

    // The keyboard and the mouse driver themselves, for tests that set a state up.
    Keyboard& keyboard() { return keyboard_; }
    MouseDriver& mouse() { return mouse_; }

    // ---- time
    // What the program reads of the clock: microseconds since it started, the timer,
    // the date and the time of day. Each is one reading (recorded, or replayed).
    int64_t now_us() { return read_clock(); }
    double timer() { return clock_.timer_at(read_clock()); }
    std::string date() { return clock_.date_text_at(read_clock()); }
    std::string time() { return clock_.time_text_at(read_clock()); }
    // The wait primitive: returns once machine time has reached t_us.
    void wait_until_us(int64_t t_us);
    // The same, ending early when `done` holds after input came in; true then.
    bool wait_until_us(int64_t t_us, const std::function<bool()>& done);
    void wait_s(double seconds);
    // Waits like wait_s, but ends at once when the pointer moves or a button changes;
    // true then. A pause that must follow the hand.
    bool wait_s_or_mouse(double seconds);
    // ---- the printer
    // Prints one page of CP437 lines; false when there is no printer or it failed.
    // The printer's answer is a reading from outside (recorded, or replayed).
    bool print_page(const std::vector<std::string>& cp437_lines);

    // ---- the rest of the PC
    Random& random() { return random_; }
    SoundTimeline& sound() { return sound_; }
    const SoundTimeline& sound() const { return sound_; }
    // From now on `follower` (nothing: no one) follows the voice as the run goes.
    void follow_sound(SoundFollower* follower) { sound_follower_ = follower; }
    const Files& files() const { return files_; }

    // ---- the pack's menu (console/menu/), shown over the picture while it is open
    // F11 reaches no program: it opens the menu at the next pump, through `host`
    // (nothing: F11 does nothing). While the menu is open, the keys and clicks that
    // come in are its own.
    void attach_menu(MenuHost* host) { menu_host_ = host; }
    MenuHost* menu_host() const { return menu_host_; }
    // The menu opens at the next pump by itself, as the program begins.
    void open_menu_at_start() { menu_requested_ = menu_at_start_ = true; }
    // The menu was to open as the program began, and has not yet.
    bool menu_waits_at_start() const { return menu_at_start_; }
    bool menu_open() const { return menu_overlay_ != nullptr; }
    // What the menu shows, or nothing while it is closed.
    const Overlay* menu_overlay() const { return menu_overlay_.get(); }
    // The machine whose screen shows under the menu: this one, or the program as it
    // was at the moment the menu's rewind shows.
    const Machine& menu_moment() const { return menu_moment_ ? *menu_moment_ : *this; }
    // Shows `overlay` over the screen of `moment` (nothing: this machine's own);
    // nothing closes the menu. The picture changes wholly either way.
    void show_menu(std::shared_ptr<const Overlay> overlay,
                   std::shared_ptr<const Machine> moment = nullptr);
    // What came in for the menu since the last call: keys, and clicks of the main
    // button with the text cell under the pointer (rows and columns from 1).
    struct MenuInput {
        Key key{};
        int click_row = 0, click_column = 0;  // 0: a key
    };
    std::vector<MenuInput> take_menu_input() { return std::exchange(menu_input_, {}); }

    // ---- for front ends
    // Counts every change of what the display shows.
    uint64_t picture_serial() const { return serial_ + graphics_.changes(); }
    // Where the picture changed since the last call (everything before the first), for
    // the one front end that redraws only that; the text cursor and the mouse pointer
    // are not part of the picture.
    PictureChanges take_picture_changes();
    // The time the front ends pace their frames, blinks and audio by: the machine's
    // own steady clock, apart from the clock the program reads (in virtual time, the
    // virtual clock).
    int64_t frame_us() const;
    // The machine's own time, on which the voice's timeline is stamped (for the front
    // ends' sound and the outputs at the end; not a reading of the program's).
    int64_t timeline_us() const { return clock_.now_us(); }
    const Clock& clock() const { return clock_; }

    // ---- the program and its saves
    void set_program(ProgramInfo program) { program_ = std::move(program); }
    const ProgramInfo& program() const { return program_; }
    // The program's time now: what its clock reads, microseconds since it started.
    int64_t program_us() const { return clock_.now_us(); }
    // The game as at this moment: the tape so far, the files read and a small picture
    // of the screen. Needs the machine to record (record_to), as every program's does.
    Save save_now() const;
    // Ends this run of the program, which starts again from `save`: replayed silently,
    // then live (ProgramRestart).
    [[noreturn]] void continue_from(Save save) const;
    // A machine of its own holding the program as it was at `program_us` (the last
    // call before it, or the save's end): this run's tape replayed silently up to
    // there. Its screen is the picture of that moment, its save_now() the game then.
    std::unique_ptr<Machine> replay_to(int64_t program_us) const;

    // The program starts from `save` (whose `tape` is given parsed): its tape is
    // replayed silently on the display, mouse, clock and date it names, the files
    // read from the save and none written, and at its end the program goes on live,
    // in real time where `real_time`, its clock going on from the save's moment. Before
    // record_to, which then records the whole game. More empty key polls than twice
    // `limit_us` holds end the program, as in a replay.
    void load_from(std::shared_ptr<const Save> save, Tape tape, bool real_time, int64_t limit_us);
    // A loaded save's tape is still being replayed.
    bool resuming() const { return resuming_; }
    // The program starts again in the same run (a save loaded from the pack's menu, a
    // moment the menu went back to): the front end's own time (frame_us), by which a key
    // script and a window's frames run, goes on from `frame_us` of the machine before,
    // once the save's tape has been replayed. Before load_from.
    void go_on_from_frame(int64_t frame_us);

    // ---- the program paused (the pack's menu)
    // While paused the program's clock stands still; the front end's own time (frame_us)
    // goes on.
    void pause_program(bool paused);
    bool program_paused() const { return clock_.standing_still(); }
    // While paused: waits for what the front end has next (in real time a sleep that
    // input cuts short; in virtual time the front end's time moves on to its next
    // event), then pumps it. The program's clock stays where it stood.
    void wait_while_paused();

    // ---- recording and replay
    // From now on the program's readings come from `tape` (the machine's clock must be
    // virtual); after event `until` (0: never) the program is stopped as the harness
    // stops it. A reading the tape does not hold next ends the program with an
    // internal error naming the event; so do more empty key polls than twice the time
    // limit `limit_us` (0: none) holds at the 1 ms each costs in virtual time. Before
    // record_to, which then records the replay.
    void replay_from(Tape tape, int64_t until, int64_t limit_us = 0);
    // From now on every reading the program takes from outside is written to `recorder`.
    void record_to(std::unique_ptr<Recorder> recorder);
    // Writes out what the recording holds; false when it could not be written. Nothing
    // is recorded after it.
    bool finish_recording();

  private:
    friend class LiveOutside;

    // Every call of the machine that lets the outside in (a key, shift or mouse poll,
    // clearing the keys, a wait) begins here: the call is counted and the outside let
    // in. A recorded end is placed by these counts.
    Outside& let_in();
    // The outside comes in again during the same call (a wait's later steps).
    void pump();
    // From now on the machine asks `outside`, which stands over the one it asked before.
    void put_over(std::unique_ptr<Outside> outside);
    // One reading of the clock by the program.
    int64_t read_clock();
    // The core of every wait (see wait_until_us).
    bool wait_core(int64_t t_us, const std::function<bool()>& done);
    // What an empty key poll costs the live outside: 1 ms of virtual time; in real
    // time a short sleep that wakes for input.
    void idle_poll();
    // The program's files, read and written through the outside.
    std::optional<std::string> read(const std::string& path, FileKind kind,
                                    ReadProblem* problem) override;
    Files::Saved lock(const std::string& path, const std::function<Files::Saved()>& lock) override;
    bool write(const std::string& path, std::string_view content) override;
    // Brings input in through the front end; waits while the front end holds the
    // program; ends the program when a close was requested.
    void pump_front_end();
    // The front end's next thing due, on the program's clock (its own time runs ahead
    // of the program's by the time the program was paused).
    int64_t front_end_due_us() const;
    // A loaded save's tape is used up: the program goes on live from the save's moment.
    void hand_over();
    // What had come in from outside and was not yet taken: the keys waiting, the shift
    // state and the hand on the mouse, as one line of a save; and back (false when the
    // line is not one).
    std::string input_text() const;
    bool restore_input(std::string_view text);
    // Hands the voice's new stretches on and lets go of those no one needs.
    void follow_sound();
    void touch() { ++serial_; }
    // The picture changed wholly, or in the cell at (row, column) of the text screen.
    void changed_everything() { everything_changed_ = true; }
    void changed_cell(int row, int column);
    TextPage& active_text();
    void put_char(unsigned char ch);
    void line_feed();
    void scroll();
    void reset_palette();

    FrontEnd& front_end_;
    DisplayCaps caps_;
    Clock clock_;
    Files files_;
    Random random_;
    SoundTimeline sound_;
    SoundFollower* sound_follower_ = nullptr;
    Keyboard keyboard_;
    MouseDriver mouse_;

    ScreenMode mode_ = ScreenMode::kText;
    int width_ = 80;
    std::array<TextPage, kTextPages> pages_{};
    TextPage graphics_text_{};
    int active_page_ = 0, visible_page_ = 0;
    GraphicsScreen graphics_;
    std::array<uint8_t, 16> palette_{};
    Cursor cursor_;
    bool wrap_pending_ = false;
    int fg_ = 7, bg_ = 0;
    uint64_t serial_ = 0;
    bool everything_changed_ = true;
    Region text_changed_;  // on the text screen (the graphics screen keeps its own)
    int empty_polls_ = 0;
    uint64_t idle_serial_ = 0;     // the picture at the last empty poll
    bool clock_read_ = false;      // the program read the clock since the last empty poll
    bool watching_clock_ = false;  // ...or during this run of empty polls
    bool close_requested_ = false;
    MenuHost* menu_host_ = nullptr;
    bool menu_requested_ = false;  // F11 came in
    bool menu_at_start_ = false;
    std::shared_ptr<const Overlay> menu_overlay_;
    std::shared_ptr<const Machine> menu_moment_;
    std::vector<MenuInput> menu_input_;
    int menu_buttons_ = 0;  // the buttons held, as the menu last saw them
    int64_t frame_zero_us_ = 0;
    // The outsides, each over the one before: the live one first; a replay, a recording.
    std::vector<std::unique_ptr<Outside>> outsides_;
    Outside* outside_ = nullptr;             // the one on top, which the machine asks
    RecordingOutside* recording_ = nullptr;  // among them
    int64_t calls_ = 0;                      // the calls that let the outside in, so far
    ProgramInfo program_;
    std::unique_ptr<FrontEnd> owned_front_end_;  // a silent replay's own
    int64_t paused_us_ = 0;  // virtual time: how long the program was paused, all told
    std::optional<int64_t> frame_goes_on_us_;  // virtual time: the front end's time at hand-over
    // A loaded save: its moment, whether the program then goes on in real time, and the
    // save itself while its tape is replayed.
    std::shared_ptr<const Save> resumed_from_;
    ReplayingOutside* resume_replay_ = nullptr;
    bool resuming_ = false;
    bool resume_real_ = false;
};

}  // namespace gamepack
