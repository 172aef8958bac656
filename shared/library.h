#pragma once
// The shared library of the pack: the procedures every game calls, under their own
// names, with every argument by reference in their documented order. Results come
// back through the arguments, and inputs the procedures correct (a zero width made
// 80, an over-long text cut, a tempo clamped) are corrected for the caller too.
//
// modules/  key input and prompts, palettes and display kind, calendar and pacing,
//           sound effects
// getfield/ the field editor and the top-ten score box
// mmouse/   the mouse interface
//
// A game holds one Library (usually as its base), fills the shared block with its own
// values when it starts, and chooses the library variant it was built with.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/fixed.h"
#include "console/machine.h"
#include "tones/tones.h"

namespace gamepack {

// Lets a literal or other temporary be passed where a procedure takes a reference,
// for arguments the caller does not need back: DELAY(in(Fixed(1))).
template <class T>
T& in(T&& value) {
    return value;
}

// The two builds of the library the games were linked with.
enum class LibraryVariant {
    // Rollgrid's: GETKEY's mouse poll with edge detection and the quarter-second
    // chord; MOUSEBUTTONS with per-button edges; TUNE recording its first melody;
    // no Ctrl+End in GETFIELD; TOPTEN asks a name for any score but 0.
    kRollgrid,
    // Kravidon's and Ecorama's: MOUSEBUTTONS reports each press once as a chord;
    // TUNE plays the caller's text; GETFIELD deletes to the end with Ctrl+End and
    // Ctrl+Del; TOPTEN asks a name only for a score above 0.
    kKravidon,
};

// The program-wide variables and tables every program that links the library shares.
struct SharedBlock {
    int16_t SCREENWIDTH = 80;
    int16_t SCREENROWS = 25;
    int16_t MOUSEPRESENT = 0;
    int16_t MOUSESHOWN = 0;
    float SOUNDSETTING = 2;  // the sound setting the shared procedures pass on
    std::string ERRMSG;
    std::string DISPLAYKIND = "EGA";
    std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string HEXDIGITS = "0123456789ABCDEF";
    std::string DIGITS = "0123456789";
    std::string BOXSINGLE;  // "┌─┐│   │└─┘├─┤" in CP437
    std::string BOXDOUBLE;  // "╔═╗║   ║╚═╝╠═╣" in CP437
    std::array<int16_t, 11> FGCOLOUR{7, 11, 0, 0, 7, 14, 0, 14, 5, 13, 7};
    std::array<int16_t, 11> BGCOLOUR{0, 1, 3, 2, 5, 4, 6, 1, 6, 5, 0};
    std::array<int16_t, 17> PALETTE16{0, 1, 2, 3, 4, 5, 20, 7, 56, 9, 18, 27, 36, 45, 54, 63, 0};
    std::array<int16_t, 16> NUMBERS{};  // general number table; element 0: text page count
    SharedBlock();
};

class Library {
  public:
    Library(Machine& pc, LibraryVariant variant);

    Machine& pc;
    SharedBlock shared;
    Tones tones;
    const LibraryVariant variant;
    // The program's data file ("ROLLGRID.DAT"): where it was found decides where the
    // score files go.
    std::string data_file;

    // ---- key input and prompts
    void GETKEY(std::string& key, int16_t& code, int16_t& upper, int16_t& digit);
    void LASTKEY(std::string& key, int16_t& code, int16_t& upper, int16_t& digit);
    void KEYFROM(std::string& key, int16_t& code, int16_t& upper, int16_t& digit);
    void YESNO(std::string& answer, int16_t& upper, int16_t& code);
    void PRESSKEY(std::string& key, int16_t& row, int16_t& width);
    void PRESSKEYX(std::string& key, int16_t& row, int16_t& width);
    void SELPROMPT(int16_t& width, int16_t& row, std::string& prompt, float& scheme);
    void FLASHMSG(int16_t& width, std::string& message, int16_t& row, int16_t& upper, float& sound,
                  float& scheme);
    void CLEARTOCOL(int16_t& last_column, float& scheme);
    void CLEARROWS(int16_t& width, int16_t& top, int16_t& bottom, float& scheme);
    void CLEARROWSKEEP(int16_t& width, int16_t& top, int16_t& bottom, float& scheme);
    void SHIFTSTATE(int16_t& state);
    void DELAY(Fixed& seconds);
    void TYPEMATIC(int16_t& rate);

    // ---- palettes and display kind
    void SETPALETTE(int16_t& mode, std::array<int16_t, 17>& palette, int16_t& row, int16_t& column);
    void VIDEOKIND(std::string& kind);

    // ---- calendar, clock and pacing
    void DATETEXT(std::string& date, int16_t& style);
    void PACE(int16_t& width, Fixed& interval, int16_t& flag);
    void CLOCK(int16_t& row, int16_t& column, float& scheme);
    void WEEKDAY(std::string& date, std::string& day, int16_t& count, int16_t& style);
    void MONTHNAME(int16_t& month, std::string& name, int16_t& days, int16_t& year);
    void DOSVERSION(int16_t& major, int16_t& minor);
    void GETBINARY(int16_t& value, std::array<int16_t, 17>& bits);

    // ---- field editor and score box
    void GETFIELD(int16_t& width, std::string& text, int16_t& length, int16_t& mode, int16_t& row,
                  int16_t& column, int16_t& position, float& scheme);
    void TOPTEN(std::string& title, std::string& name, Fixed& speed, int16_t& score, int16_t& best,
                float& frame_scheme, float& text_scheme);

    // ---- mouse interface
    void MOUSECALL(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
    void MOUSEINIT(int16_t& present);
    void MOUSEBUTTONS(int16_t& left, int16_t& middle, int16_t& right, int16_t& state);
    void MOUSEPOS(int16_t& horizontal, int16_t& vertical);
    void MOUSEMOVE(int16_t& horizontal, int16_t& vertical);
    void MOUSELIMITS(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right);
    void MOUSESHOW();
    void MOUSEHIDE();

    // ---- sound effects
    void BEEPS(float& sound, float& count);
    void ALARM(float& sound);
    void CLICKS(float& sound, float& count);
    void TONE(float& sound, int16_t& level);
    void TUNE(float& sound, int16_t& count, std::string& melody, int16_t& tempo);

    // Sets the colours of colour scheme `scheme` (taken to the nearest integer).
    void set_scheme(float scheme);

  private:
    // GETKEY's mouse edge memory (Rollgrid's variant).
    int mouse_previous_ = 0;
    // PACE's mark: the timer reading when the previous PACE returned.
    Fixed pace_mark_;
    // MOUSEINIT's once-per-run driver check; MOUSEBUTTONS's memory.
    bool mouse_checked_ = false;
    bool buttons_armed_ = false;
    int buttons_previous_ = 0;
    // TUNE's first-call setting, recording switch and previous pitch.
    bool tune_called_ = false;
    bool tune_recording_ = false;
    int tune_previous_ = 0;

    // TOPTEN's table and file for the whole run.
    struct ScoreSlot {
        std::string name;
        float score = 0;
        float speed = 0;
        std::string date;
    };
    std::array<ScoreSlot, 11> table_{};
    std::vector<ScoreSlot> unsaved_;  // results of the run whose save failed
    std::string score_file_;
    bool score_failed_ = false;
    bool topten_called_ = false;

    // CLOCK's mark: the whole second after the last display.
    double clock_mark_ = 0;

    // The timer as fixed-point seconds since midnight.
    Fixed read_timer();
    // Waits until the timer reading lies at least `seconds` from `start` (as an
    // absolute difference, so a wait across midnight ends when the timer wraps).
    // Returns the last reading; `early` counts the readings that came too early, one
    // per millisecond waited.
    Fixed wait_timer_distance(Fixed start, Fixed seconds, int64_t& early);
    // Reads one line the player types at the cursor (SETPALETTE's question): echoed,
    // Backspace takes back a character, Esc clears, Enter ends.
    std::string read_line();
    // GETKEY's mouse branch: the key code and upper-case code of a click, if any.
    void mouse_key(int16_t& code, int16_t& upper);
    // MOUSECALL function 3: the button bits.
    int mouse_bits();
    // TOPTEN's pieces.
    void topten_read();
    // Takes the file's lines into slots 10 down to 1; false when it has fewer than ten.
    bool topten_take(const std::vector<std::string>& lines);
    // Sorts the current game into the table and rewrites the file.
    void topten_save();
    void topten_box(int top, int bottom, int left, int right, float frame, float text);
    std::string topten_entry(const ScoreSlot& slot, const std::string& name) const;
};

}  // namespace gamepack
