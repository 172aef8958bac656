// Kravidon's start-up, the title screen, the option page, the instruction pages, the
// two opening questions, the game tick, and the way out of the program.
#include <algorithm>
#include <cmath>

#include "console/cp437.h"
#include "console/numfmt.h"
#include "console/program_exit.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

namespace {

// Takes the program from its first screen to the first mission and, when no volunteer steps up, to
// the farewell. Start-up prepares display, random numbers and sound; the title then loads the data
// file that supplies the later pages and texts, so it must come before the instructions or the
// status panel. The questions can lead back to the title, on to a mission or out of the program.
// The tick defined here is shared with the game: it paces the program and also moves the stardate
// clock.
constexpr const char* kDataName = "KRAVIDON.DAT";
const std::string kCorrupt = "< KRAVIDON.DAT file missing or corrupt! >";

// The credit lines of the title screen: three at column 7 of rows 20 to 22, one at
// column 31 of row 22.
constexpr std::array<const char*, 3> kCredits{
    "A starship game of the game pack.",
    "Hunt the Graxian fleet before the deadline!",
    "Free to play,",
};
constexpr const char* kCreditRight = "shared without fee.";

// Indexed by the sound mode 0 to 2. The texts have equal width so that a shorter one covers a
// longer one on the option page.
const std::array<const char*, 3> kSoundModes{"DISABLED    ", "BEEPS ONLY  ", "FULLY ACTIVE"};

}  // namespace

Kravidon::Kravidon(Machine& machine) : Library(machine, LibraryVariant::kKravidon) {
    data_file = kDataName;
}

// The title and its questions come once; after that missions repeat for as long as
// end_of_mission() returns true. The loop has no exit of its own, since farewell() does not
// return.
void Kravidon::run() {
    start_up();
    title_and_questions();
    for (;;) {
        new_mission();
        const int outcome = command_loop();
        if (!end_of_mission(outcome)) farewell();
    }
}

// The order matters: the generator is seeded and the sound mode set before the first melody, which
// draws its notes from that generator and plays only when the mode is above 1.
void Kravidon::start_up() {
    shared.SCREENWIDTH = 80;
    shared.SCREENROWS = 25;
    int16_t mode = 1, row = 24, column = 1;
    SETPALETTE(mode, palette_, row, column);
    // An error left by the first palette call is taken to mean a CGA display.
    if (!shared.ERRMSG.empty()) shared.DISPLAYKIND = "CGA";
    start_time_ = pc.time();

    // The remainder limits the seed to 0 to 999: a timer value of 45296.4 rounds to 45296 and
    // gives 296.
    pc.random().seed(static_cast<int64_t>(std::nearbyint(pc.timer())) % 1000);

    pc.cls();
    sound_ = 2;
    shared.SOUNDSETTING = sound_;
    int16_t notes = 8;
    melody(sound_, notes, melody_, tempo_);

    pc.set_screen(ScreenMode::kText);
    VIDEOKIND(shared.DISPLAYKIND);
    // The colour tables are adjusted only for these three kinds of display; with another kind they
    // keep the values they had.
    if (shared.DISPLAYKIND == "CGA") {
        shared.FGCOLOUR[8] = 1, shared.BGCOLOUR[8] = 6;
        shared.FGCOLOUR[9] = 15, shared.BGCOLOUR[9] = 1;
    } else if (shared.DISPLAYKIND == "MONO") {
        shared.FGCOLOUR[8] = 0, shared.BGCOLOUR[8] = 7;
        shared.FGCOLOUR[9] = 15, shared.BGCOLOUR[9] = 0;
    } else if (shared.DISPLAYKIND == "EGA") {
        mode = 4, row = 1, column = 1;
        SETPALETTE(mode, palette_, row, column);
        shared.BGCOLOUR[0] = shared.BGCOLOUR[9];
    }
}

std::vector<std::string> Kravidon::read_data_lines() {
    const auto lines = pc.files().read_lines(pc.files().data_file(kDataName));
    // data_failure() does not return, so the lines are dereferenced only when the file was read.
    if (!lines) data_failure();
    return *lines;
}

// Can be called from a coloured screen, so plain colours and 80 columns come back before the
// message. The same text is printed and handed to fail_program().
void Kravidon::data_failure() {
    pc.color(7, 0);
    pc.set_width(80);
    shared.SCREENWIDTH = 80;
    pc.cls();
    pc.locate(1, 1, 0);
    pc.print(kCorrupt);
    fail_program(kCorrupt);
}

void Kravidon::show_title() {
    set_scheme(0);
    pc.cls();
    int16_t no_flag = 0;
    PACE(shared.SCREENWIDTH, in(Fixed(0)), no_flag);
    // The file is read again each time the title is shown, including when the player declines to
    // start and is brought back here.
    data_ = read_kravidon_data(read_data_lines());
    pc.color(15, 1);
    for (size_t i = 0; i < data_.title.size(); ++i)
        print_at(static_cast<int>(i) + 1, 2, data_.title[i].substr(0, 79));
    pc.color(shared.DISPLAYKIND == "MONO" ? 0 : 7, 1);
    for (size_t i = 0; i < kCredits.size(); ++i) print_at(20 + static_cast<int>(i), 7, kCredits[i]);
    print_at(22, 31, kCreditRight);
    print_at(23, 32, kVersion);
    int16_t notes = 8;
    melody(sound_, notes, melody_, tempo_);
    PACE(shared.SCREENWIDTH, in(Fixed(5)), no_flag);
    // The title block is shown; what follows it must be there too.
    if (!data_.complete) data_failure();
}

// Returns when a mission should start and leaves through farewell() otherwise. Saying no to the
// instructions goes straight to the mission, without the second question.
void Kravidon::title_and_questions() {
    for (;;) {
        show_title();
        pc.color(0, 3);
        pc.locate(25, 17, 0);
        pc.print(" Do you want to read the instructions");
        std::string answer = "N";
        int16_t upper = 0, code = 0;
        YESNO(answer, upper, code);
        if (code == keycode::kEsc) farewell();
        // The key code is tested as well as the answer, so Enter skips the instructions whatever
        // the answer holds.
        if (answer != "Y" || code == keycode::kEnter) return;
        if (!instructions()) farewell();

        pc.color(0, 3);
        pc.locate(25, 25, 0);
        pc.print(" Are you ready to play");
        answer = "Y";
        YESNO(answer, upper, code);
        if (code == keycode::kEsc) {
            // Three ways on: self_destruct() returning true starts the mission; if the countdown
            // runs out, a volunteer can still start it; with no volunteer the program ends.
            if (!self_destruct(1) && !end_before_any_mission()) farewell();
            return;
        }
        // Enter accepts the preset yes. A typed N goes round the loop to the title and its first
        // question.
        if (code != keycode::kEnter && answer == "N") continue;
        return;
    }
}

void Kravidon::show_page(const std::vector<std::string>& page, int count) {
    for (int i = 0; i < std::min<int>(count, static_cast<int>(page.size())); ++i) {
        // Index 24 is row 25, the bar at the foot of the page. The bar's colours stay set
        // afterwards, so the caller chooses its own before printing more.
        if (i == 24) pc.color(0, 7);
        print_at(i + 1, 2, page[i].substr(0, 79));
    }
}

// Row 17 is kept apart from the rest of the page because its text carries the current sound mode.
// Rounding and clamping keep the index within the three mode texts, and a page shorter than 17
// lines gives an empty picture.
void Kravidon::option_line17() {
    const std::vector<std::string>& page = data_.option_page;
    const std::string picture = page.size() >= 17 ? page[16] : std::string();
    const int mode = std::clamp(basic::round_even(sound_), 0, 2);
    print_at(17, 2, format_using(picture, {kSoundModes[mode]}).substr(0, 79));
}

// The option page is drawn once and each key then refreshes just rows 17, 23 and 25. Enter goes on
// to the instruction pages.
bool Kravidon::instructions() {
    if (!data_.option_page_read) data_failure();
    pc.color(11, 1);
    pc.cls();
    show_page(data_.option_page, kPageLines);
    for (;;) {
        pc.color(11, 1);
        option_line17();
        pc.color(0, 7);
        print_at(25, 1, padded(data_.prompt1, 80));
        pc.color(0, 3);
        const std::string question =
            " Press <KEY> to hear sound, <G>ame scores, or <ENTER> to continue:   ";
        pc.locate(23, 5, 0);
        pc.print(question);
        // Places the cursor on the middle one of the three blanks that end the question.
        pc.locate(23, 5 + static_cast<int>(question.size()) - 2, 1, 0, 7);
        std::string key;
        int16_t code = 0, upper = keycode::kNoKeyUpper, digit = 0;
        KEYFROM(key, code, upper, digit);
        // Enter, Tab and Shift+Tab hand back the letter of the key before them: the
        // key code decides first.
        if (code == keycode::kEsc) return false;
        if (code == keycode::kEnter) break;
        if (code == keycode::kTab || code == keycode::kShiftTab) {
            change_speed(code);
        } else if (code > keycode::kEsc && code <= 255) {
            switch (upper) {
                case 'A':
                case 'B':
                case 'C':
                case 'D':
                case 'P':
                case 'R':
                case 'S':
                case 'T':
                    effect(static_cast<char>(upper));
                    break;
                case 'E':
                    BEEPS(sound_, in(3.0f));
                    break;
                case 'G': {
                    std::string title = "KRAVIDON";
                    TOPTEN(title, name_, delay_, score_, best_, in(8.0f), in(9.0f));
                    pc.color(11, 1);
                    pc.cls();
                    // The score list takes over the screen, so the page is cleared and drawn
                    // again; rows 17, 23 and 25 are renewed at the top of the loop.
                    show_page(data_.option_page, 21);
                    break;
                }
                case 'L':
                    if (sound_ != 0) tones.beep();
                    break;
                case 'M':
                    // Steps through 0, 1, 2 and back to 0. The shared setting must change along
                    // with sound_, as it does at start-up.
                    sound_ = sound_ + 1 > 2 ? 0 : sound_ + 1;
                    shared.SOUNDSETTING = sound_;
                    break;
                case 'N':
                    ALARM(sound_);
                    break;
                case 'X':
                    effect('X', 5);
                    break;
                default:
                    break;
            }
        }
        if (speed_flag_ > 0) {
            pc.locate(std::nullopt, std::nullopt, 0);
            // Each of the four ticks shows the new delay.
            for (int i = 0; i < 4; ++i) {
                // The flag is raised again before each tick, so all four ticks run as speed-change
                // ticks; it is cleared after the last one.
                speed_flag_ = 1;
                tick();
            }
            speed_flag_ = 0;
        }
    }

    for (int p = 1; p <= kPages; ++p) {
        // Page numbers start at 1 and the vector at 0. A data file with too few pages ends the
        // program when the absent page is reached.
        if (p > static_cast<int>(data_.pages.size())) data_failure();
        const std::vector<std::string>& page = data_.pages[p - 1];
        pc.color(11, 1);
        pc.cls();
        show_page(page, kPageLines);
        int16_t key_row = 25;
        if (p == 2) {
            set_scheme(2);
            print_at(19, 45, "  <P>rint Compass  ");
        } else if (p == 6) {
            pc.color(14, 1);
            print_at(20, 30, "KEEP YOUR SHIELDS UP!");
        } else if (p == 9 || p == 10) {
            pc.color(0, 7);
            print_at(25, 1, padded(data_.prompt2, 80));
            // Row 25 holds the key bar on these two pages, so the request for a key moves up one
            // row.
            key_row = 24;
        } else if (p == 11) {
            effect('X', 5);
            // Page 11 ends the instructions after its beeps without waiting for a key.
            break;
        }
        pc.color(0, 3);
        std::string key;
        PRESSKEY(key, key_row, shared.SCREENWIDTH);
        const std::string upper_key = basic::upper(key);
        if (p == 2 && upper_key == "P") print_compass(page);
        // Leaving the pages early still returns true, so the player is asked whether to begin;
        // only Escape on the option page returns false. After printing the compass the loop simply
        // goes on to the next page.
        if (key == "\x1b" || upper_key == "X") break;
    }
    return true;
}

// Works on copies of the lines, so the page itself is unchanged. Rows 6, 11 and 16 get a plain
// character in column 52, and a shorter line is first padded to 52 so that index 51 exists.
void Kravidon::print_compass(const std::vector<std::string>& page) {
    std::vector<std::string> lines;
    for (int i = 0; i < 24; ++i) {
        std::string line = i < static_cast<int>(page.size()) ? page[i] : std::string();
        const char mark = i == 5 ? 'A' : i == 10 ? '*' : i == 15 ? 'V' : 0;
        if (mark) {
            if (line.size() < 52) line.resize(52, ' ');
            line[51] = mark;
        }
        lines.push_back(line);
    }
    if (!pc.print_page(lines)) {
        int16_t row = 25, upper = 0;
        std::string message = "< Printer not ready! >";
        FLASHMSG(shared.SCREENWIDTH, message, row, upper, sound_, in(5.0f));
    }
}

// Restores 80 columns both on the machine and in the shared width, which must agree because the
// library calls are passed the shared one.
void Kravidon::reset_screen() {
    pc.color(7, 0);
    pc.set_width(80);
    shared.SCREENWIDTH = 80;
    if (shared.DISPLAYKIND == "EGA") {
        int16_t mode = 4, row = 1, column = 1;
        SETPALETTE(mode, palette_, row, column);
    }
    set_scheme(0);
    pc.cls();
}

void Kravidon::farewell() {
    // The farewell uses 40 columns except on a MONO display. Its widest text starts at column 4
    // and is 34 characters long, ending at column 37, so it fits both widths.
    const int width = shared.DISPLAYKIND == "MONO" ? 80 : 40;
    pc.set_width(width);
    shared.SCREENWIDTH = static_cast<int16_t>(width);
    pc.color(7, 1);
    pc.cls();
    pc.locate(std::nullopt, std::nullopt, 0);
    int16_t notes = 12;
    melody(sound_, notes, melody_, tempo_);
    DELAY(in(Fixed(1)));
    set_scheme(5);
    print_at(9, 4, std::string(34, ' '));
    print_at(10, 4, " YOU HAVE BEEN RETURNED TO EARTH! ");
    print_at(11, 4, std::string(34, ' '));
    DELAY(in(Fixed(2)));
    print_at(15, 14, "  Good Luck  ");
    print_at(17, 7, "  on your next endeavor!  ");
    set_scheme(2);
    std::string key;
    PRESSKEY(key, in(int16_t{25}), shared.SCREENWIDTH);
    pc.color(7, 0);
    pc.set_screen(ScreenMode::kText);
    // The 80-column text screen is restored before the program ends.
    pc.set_width(80);
    shared.SCREENWIDTH = 80;
    pc.cls();
    end_program();
}

// Each tick adds an hour to the game clock, so waiting at the order prompt, the warning pauses and
// the countdown beeps all cost game time. It also leaves colour scheme 0 set, so a caller using
// other colours must set them again.
void Kravidon::tick() {
    if (speed_flag_ > 0) pc.color(0, 7);
    PACE(shared.SCREENWIDTH, delay_, speed_flag_);
    set_scheme(0);
    hour_ = basic::to16(hour_ + 1);
}

void Kravidon::ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
}

// Shift+Tab lengthens the delay by one step and any other code shortens it. A step that would pass
// below 0 leaves a delay of one step instead, so the delay is never negative.
void Kravidon::change_speed(int16_t code) {
    if (code == keycode::kShiftTab) {
        delay_ += Fixed::from_raw(1000);
    } else {
        delay_ -= Fixed::from_raw(1000);
        if (delay_ < Fixed(0)) delay_ = Fixed::from_raw(1000);
    }
    speed_flag_ = 1;
}

void Kravidon::print_at(int row, int column, const std::string& text) {
    pc.locate(row, column, 0);
    pc.print(text);
}

}  // namespace gamepack
