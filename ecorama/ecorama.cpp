// Ecorama's spine: the screen check, ECORAMA.DAT with the title music, the rules
// reader, the opening questions and the game-file digit, the loop of games, the
// enrolment of the players and the computer, and the first player. Also the small
// procedures every part shares: the note player, the two draws and the date text.
#include "ecorama/ecorama.h"

#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "console/program_exit.h"
#include "modules/basic.h"

namespace gamepack {

using namespace ecorama;

namespace {

// Carries the program from the screen check to the last game and keeps the player slots and
// program-wide settings that its steps share. start_up reads the data file into data_ and title_,
// settles sound_, compare_ and tally_name_, and leaves the graphics screen on for game_loop. Each
// round there makes a board, confirms or enrols the players, chooses who starts, then alternates
// TAKETURN and ENDTURN until one returns false. Enrolment has to finish before is_computer means
// anything, since that test rests on player_count_ and computer_allot_. Failures in the data file
// go through data_failure, which does not return.
constexpr const char* kDataName = "ECORAMA.DAT";
constexpr const char* kNoGraphics = "< Ecorama requires an EGA or VGA color adapter! >";
constexpr const char* kCorrupt = "Ecorama data file corrupt!";
constexpr const char* kMissing = "Ecorama data file missing or corrupt!";

// Shown on rows 22 to 25 from column 2 while the screen is 40 columns wide, so a line has room for
// 39 characters; the first one uses them all.
constexpr std::array<const char*, 4> kCredits{
    "A biosphere game for one to six players",
    "and the computer. Board, rules, sounds",
    "and title made for this game pack.",
    "Survive, spread and thrive!",
};

// Markers for each human and for the computer, by the number of humans.
constexpr std::array<int, 7> kHumanAllot{0, 40, 28, 20, 16, 16, 13};
// Indexed by the number of humans, not of players. With the computer in, the markers add up to 80:
// two humans give 28 + 28 + 24, four give 4 * 16 + 16. The zeros for five and six humans also mean
// that there is no computer, as is_computer tests for an allotment above 0.
constexpr std::array<int, 7> kComputerAllot{0, 40, 24, 20, 16, 0, 0};

}  // namespace

// Indexed by a player's type, where 1 to 6 are the zones a player can own. The names are padded to
// six characters, and in_zone compares the colours, so two playable zones must not share one.
const std::array<Zone, 8> ecorama::kZones{{
    {"OCEAN ", 3, 0},
    {"LAKE  ", 1, 15},
    {"WOODS ", 2, 15},
    {"BRUSH ", 4, 15},
    {"MARSH ", 10, 8},
    {"SWAMP ", 6, 3},
    {"MEADOW", 14, 8},
    {"", 12, 8},
}};

Ecorama::Ecorama(Machine& machine) : Library(machine, LibraryVariant::kKravidon) {
    data_file = kDataName;
}

void Ecorama::run() {
    start_up();
    game_loop();
    pc.set_screen(ScreenMode::kText);
    pc.color(7, 0);
    pc.cls();
}

// ---------------------------------------------------------------- small helpers

void Ecorama::at(int row, int column, const std::string& text) {
    // The cursor is hidden and stays behind the printed text, so a print that follows carries on
    // the same line; enrol_players builds its prompts that way.
    pc.locate(row, column, 0);
    pc.print(text);
}

void Ecorama::blank_rows(int top, int bottom, int width) {
    int16_t w = static_cast<int16_t>(width), t = static_cast<int16_t>(top),
            b = static_cast<int16_t>(bottom);
    // CLEARROWSKEEP gets named variables of its own parameter types, so nothing it does to them
    // reaches the caller's values.
    float scheme = 10;
    CLEARROWSKEEP(w, t, b, scheme);
    clear_beside_rack(top, bottom, width);
}

// Looks for text to the right of `width` on the message rows, blanks each such row to column 80
// and then repairs the rack those blanks ran over. With a width of 80 there is no column left to
// look at, so nothing happens. The cursor goes back to its old place, hidden.
void Ecorama::clear_beside_rack(int top, int bottom, int width) {
    const int saved_row = pc.csrlin(), saved_column = pc.pos();
    bool cleared = false;
    for (int row = std::max(top, kFirstMessageRow); row <= std::min(bottom, 25); ++row) {
        bool left = false;
        for (int c = width + 1; c <= 80 && !left; ++c) {
            // Row 22 holds the line of the rack's last slot.
            if (row == kFirstMessageRow && c >= 71 && c <= 79) continue;
            const unsigned char ch = pc.cell(row, c).ch;
            left = ch != 0 && ch != ' ';
        }
        if (!left) continue;
        at(row, width + 1, std::string(static_cast<size_t>(80 - width), ' '));
        cleared = true;
    }
    // The blanks also wipe the rack where it shares these rows, so it is drawn again with its last
    // highlight, but not if it has never been drawn.
    if (cleared && rack_drawn_) SHOWRACK(rack_highlight_);
    pc.locate(saved_row, saved_column, 0);
}

// True for any answer but "N" or Esc. Callers that must tell Esc, Enter and "Y" apart read
// last_answer_ and last_code_ afterwards, before the next question overwrites them.
bool Ecorama::ask(const std::string& answer_default) {
    last_answer_ = answer_default;
    int16_t upper = 0;
    YESNO(last_answer_, upper, last_code_);
    return last_answer_ != "N" && last_code_ != keycode::kEsc;
}

void Ecorama::wait(double seconds) {
    DELAY(in(Fixed::from_double(seconds)));
}

// Turns the values into one play string: prefix "MB", note 30, length 32 and tempo 32 give
// "MBN30L32T32". The limits are written back into the caller's variables: a note above 84 becomes
// 84, a length of 0 becomes 4. With the sound off it returns first and changes nothing.
void Ecorama::SOUNDNOTE(float& sound, std::string& prefix, int16_t& note, int16_t& length,
                        int16_t& tempo) {
    if (!(sound > 0)) return;
    if (note > 84) note = 84;
    if (length == 0) length = 4;
    length = std::clamp<int16_t>(length, 1, 64);
    tempo = std::clamp<int16_t>(tempo, 32, 255);
    tones.play(prefix + "N" + std::to_string(note) + "L" + std::to_string(length) + "T" +
               std::to_string(tempo));
}

void Ecorama::random_note(float sound, const char* prefix, int base, int length, int tempo) {
    // Drawn before the sound is looked at, so the sequence of random numbers, and with it the
    // later boards and draws, does not depend on the sound setting. A draw of 0.52 gives 10.4,
    // rounded to 10, plus the base.
    int16_t note = static_cast<int16_t>(basic::round_even(pc.random().next() * 100 / 5) + base);
    int16_t l = static_cast<int16_t>(length), t = static_cast<int16_t>(tempo);
    std::string p = prefix;
    SOUNDNOTE(sound, p, note, l, t);
    // Notes played in the foreground hold the screen for their length, heard or not,
    // so the end of a game is seen with the sound off too.
    if (!(sound > 0) && p.starts_with("MF")) wait(4.0 / l * 60.0 / t);
}

// Each result goes in the slot numbered after its upper bound: 8 matches the columns of the board
// and 19 its rows. The order of the draws is part of the random sequence.
void Ecorama::DRAWCELL(std::array<float, 101>& table) {
    Random& random = pc.random();
    table[6] = static_cast<float>(random.draw_between(8, 1, 6));
    table[8] = static_cast<float>(random.draw_between(11, 1, 8));
    table[19] = static_cast<float>(random.draw_between(23, 1, 19));
}

void Ecorama::DRAWEVENT(int16_t& limit, std::array<float, 101>& table) {
    Random& random = pc.random();
    // A limit of 0 stands for 100, and the caller's variable keeps the 100.
    if (limit == 0) limit = 100;
    // The draws start at 1 and are shifted down where a range needs 0 or less: slot 0 runs from 0
    // to the limit, slot 8 from 0 to 8, slot 20 from -10 to 10. Slots 3 and 4 stay unshifted, at 1
    // to 3 and 1 to 4.
    table[0] = static_cast<float>(random.draw_between(limit * 1.5, 1, limit + 1) - 1);
    table[1] = static_cast<float>(random.draw_between(3, 1, 2) - 1);
    table[2] = static_cast<float>(random.draw_between(4, 1, 3) - 1);
    table[3] = static_cast<float>(random.draw_between(4, 1, 3));
    table[4] = static_cast<float>(random.draw_between(5, 1, 4));
    table[8] = static_cast<float>(random.draw_between(11, 1, 9) - 1);
    table[20] = static_cast<float>(random.draw_between(25, 1, 21) - 11);
}

// Mode 0 gives the date as it comes, mode 2 gives ddMMMyy with the month in letters, and any other
// mode gives mm/dd/yy.
std::string Ecorama::DATESTAMP(int mode) {
    const std::string date = pc.date();  // mm-dd-yyyy
    if (mode == 0) return date;
    if (mode == 2) {
        static constexpr const char* kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
        // Month 3 takes the three letters at offset 6, "MAR". The clamp keeps the offset inside
        // the 36 letters, since atoi gives 0 for text that is no number.
        const int month = std::clamp(std::atoi(date.substr(0, 2).c_str()), 1, 12);
        return date.substr(3, 2) + std::string(kMonths + 3 * (month - 1), 3) + date.substr(8, 2);
    }
    std::string out = date.substr(0, 5);
    out[2] = '/';
    return out + "/" + date.substr(date.size() - 2);
}

// ---------------------------------------------------------------- start-up

void Ecorama::data_failure(const char* report) {
    // Goes back to 80 columns first, because the title runs at 40 and the report is placed at
    // column 30.
    pc.set_screen(ScreenMode::kText);
    pc.set_width(80);
    pc.color(15, 0);
    pc.cls();
    at(15, 30, report);
    fail_program(report);
}

void Ecorama::start_up() {
    // 1: the tables, the random numbers, the palette, the screen check, the mouse.
    shared.SCREENWIDTH = 80;
    shared.SCREENROWS = 25;
    shared.FGCOLOUR = {7, 11, 0, 0, 7, 14, 0, 14, 5, 13, 15};
    shared.BGCOLOUR = {0, 1, 3, 2, 5, 4, 6, 1, 6, 5, 0};
    // The seconds are rounded and cut to 0 to 99, so the game starts from one of a hundred seeds:
    // 43267.6 gives 68.
    pc.random().seed(static_cast<int64_t>(std::nearbyint(pc.timer())) % 100);
    int16_t palette_mode = 1, palette_row = 0, palette_column = 0;
    SETPALETTE(palette_mode, shared.PALETTE16, palette_row, palette_column);
    if (!shared.ERRMSG.empty()) shared.DISPLAYKIND = "CGA";
    // Tries the graphics mode early, so that a screen without it is reported before the title and
    // the questions; the text mode comes back below.
    if (!pc.set_screen(ScreenMode::kGraphics)) {
        pc.set_screen(ScreenMode::kText);
        pc.color(15, 0);
        pc.cls();
        at(1, 1, kNoGraphics);
        // A terminal gives its screen back when the program ends: the report stays a
        // moment first, so that it is read there too.
        ALARM(in(2.0f));
        wait(4);
        fail_program(kNoGraphics);
    }
    pc.set_screen(ScreenMode::kText);
    MOUSEINIT(shared.MOUSEPRESENT);
    if (shared.MOUSEPRESENT != 0) {
        MOUSEMOVE(in(int16_t{50}), in(int16_t{50}));
        MOUSELIMITS(in(int16_t{20}), in(int16_t{35}), in(int16_t{272}), in(int16_t{515}));
    }

    // 2.
    start_date_ = DATESTAMP(1);

    // 3: the title with its music, which always sounds.
    pc.set_width(40);
    pc.color(7, 0);
    pc.cls();
    pc.color(15, 1);
    const auto lines = pc.files().read_lines(pc.files().data_file(kDataName));
    // data_failure never returns, so `lines` holds a value when it is dereferenced next.
    if (!lines) data_failure(kMissing);
    data_ = read_ecorama_data(*lines);
    title_ = data_.title;
    for (int i = 1; i <= kTitleLines; ++i) {
        // A short title fails only when the missing row is reached, after the rows before it have
        // been shown. Past this loop title_ has at least 19 lines, which the second drawing of the
        // title relies on.
        if (i > static_cast<int>(title_.size())) data_failure(kMissing);
        pc.locate(i, 2);
        pc.print_line(title_[static_cast<size_t>(i - 1)]);
        random_note(2, "MB", 20, 32, 32);
    }

    // 4.
    pc.color(7, 0);
    for (int i = 0; i < 20; ++i) {
        random_note(2, "MB", 45, 32, 32);
        random_note(2, "MB", 15, 16, 64);
    }

    // 5.
    if (!data_.marker_read) data_failure(kMissing);

    // 6.
    at(21, 2, "Ecorama   Version 2.1");
    for (int i = 0; i < 4; ++i) at(22 + i, 2, kCredits[static_cast<size_t>(i)]);
    wait(1);
    for (int i = 0; i < 10; ++i) {
        random_note(2, "MB", 45, 32, 32);
        random_note(2, "MB", 15, 16, 64);
    }

    // 7.
    if (!data_.marker_ok) data_failure(kCorrupt);

    // 8: the rules.
    pc.color(15, 0);
    pc.locate(20, 2, 1);
    pc.print("Do you want to see the rules");
    ask();
    // Esc has to be tested on its own here, because ask gives false for "N" as well, and "N"
    // merely skips the rules.
    if (last_code_ == keycode::kEsc) {
        pc.set_width(80);
        pc.color(7, 0);
        pc.cls();
        end_program();
    }
    if (last_answer_ != "N") show_rules();

    // 9: the title beside the questions.
    pc.set_width(80);
    pc.color(15, 0);
    pc.cls();
    wait(0.5);
    pc.locate(1, 1, 0);
    pc.color(15, 1);
    pc.print_line(start_date_);
    for (int i = 1; i <= kTitleLines; ++i) at(i, 40, title_[static_cast<size_t>(i - 1)]);

    // 10.
    pc.locate(22, 1, 1);
    pc.color(15, 0);
    pc.print("Do you want sound");
    ask();
    // Sound needs a "Y" or Enter; Esc leaves it at 0. The shared copy is set right after, so that
    // both hold the same value.
    if (last_answer_ == "Y" || last_code_ == keycode::kEnter) sound_ = 2;
    shared.SOUNDSETTING = sound_;

    // 11: comparing, and the game file's digit from the key just read.
    pc.locate(22, 1, 1);
    pc.print("Do you want to compare scores");
    ask();
    if (last_answer_ == "Y" || last_code_ == keycode::kEnter) {
        compare_ = 1;
        pc.locate(22, 1, 1, 0, 7);
        pc.print("Press number for the desired game file: ");
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        // Repeats until the key is a digit; code starts at 0, so nothing counts as chosen before a
        // key is read.
        do {
            LASTKEY(key, code, upper, digit);
        } while (!(code >= '0' && code <= '9'));
        tally_name_ = "ECORA0.DAT";
        // Position 5 is the digit in "ECORA0.DAT", so the key "3" gives "ECORA3.DAT".
        tally_name_[5] = static_cast<char>(code);
    } else {
        compare_ = 0;
    }

    // 12.
    pc.set_screen(ScreenMode::kGraphics);
}

void Ecorama::show_rules() {
    pc.set_width(80);
    pc.cls();
    pc.color(15, 1);
    pc.locate(1, 1, 0);
    for (size_t i = 0;; ++i) {
        // The rules ran out without "<END>". A reader who leaves at an earlier page with X or Esc
        // does not get this far.
        if (i >= data_.rules.size()) data_failure(kMissing);
        std::string line = data_.rules[i];
        if (line == kPageMarker || line == kEndMarker) {
            pc.color(15, 0);
            std::string key;
            int16_t row = 25, width = 80;
            PRESSKEYX(key, row, width);
            pc.locate(1, 1, 0);
            pc.color(15, 1);
            // Leaving early is turned into the end marker, so that the one test at the foot of the
            // loop ends both cases.
            if (key == "X" || key == "\x1b") line = kEndMarker;
        } else {
            pc.print(line);
        }
        if (line == kEndMarker) return;
    }
}

// ---------------------------------------------------------------- the loop of games

void Ecorama::game_loop() {
    // The score screen and game screen are drawn for the first game, and again for later ones only
    // when scores are compared; otherwise just the board is made anew.
    bool fresh_screen = true;
    for (;;) {
        if (fresh_screen) {
            SCORESCREEN();
            DRAWGAMESCREEN();
        }
        GENERATEBOARD();
        bool play = false;
        if (enrolled_) {
            // The same players: "Is everything correct", which may start again.
            blank_rows(22, 25);
            SHOWRACK(0);
            pc.color(15, 0);
            at(25, 20, "Is everything correct");
            if (ask()) {
                play = true;
                for (int i = 1; i <= player_count_; ++i) {
                    Player& p = players_[static_cast<size_t>(i)];
                    // Names and types stay from the last game, while the markers go back to the
                    // allotments fixed at enrolment and the counts to 0.
                    p.reserve =
                        static_cast<float>(is_computer(i) ? computer_allot_ : humans_allot_);
                    p.on_board = p.moves = p.score = p.escapes = 0;
                }
            } else {
                // "N" or Esc leads to a full enrolment, whose result decides whether a game is
                // played at all.
                play = enrol_players();
            }
        } else {
            play = enrol_players();
        }
        if (play) {
            enrolled_ = true;
            choose_first_player();
            place_first_markers();
            end_code_ = kTerminated;
            current_ = first_;
            for (;;) {
                // Two ways out: a turn broken off counts as terminated, whereas ENDTURN leaves its
                // own reason in end_code_ for ENDGAME.
                if (!TAKETURN()) {
                    end_code_ = kTerminated;
                    break;
                }
                if (!ENDTURN()) break;
            }
            ENDGAME(end_code_);
            const int top = top_scorer();
            last_top_ = top;
            COMPARESCORE(top);
        } else {
            // Nobody enrolled: the next game enrols again.
            enrolled_ = false;
            if (compare_ == 1) SAVETALLY(tally_name_);
        }
        first_game_ = false;
        failures_ = 1;
        if (!play_again()) break;
        fresh_screen = compare_ == 1;
    }
}

bool Ecorama::play_again() {
    pc.locate(25, 1, 0);
    pc.print(std::string(65, ' '));
    pc.locate(25, 10, 1);
    pc.color(15, 0);
    pc.print("Would you like to play again");
    BEEPS(sound_, in(3.0f));
    // A key that ended the hold of the game's end counts as the one waiting.
    std::string waiting = std::exchange(held_key_, std::string());
    int16_t code = 0, upper = 0, digit = 0;
    if (waiting.empty()) GETKEY(waiting, code, upper, digit);
    // The waiting key does not answer the question, it only sets the default: "N" makes a plain
    // Enter mean no, any other key leaves Enter meaning yes.
    const bool default_no = waiting == "N" || waiting == "n";
    ask(default_no ? "N" : "");
    // Width 80 takes the rack's columns too. The line drawn next, at y 292, lies just above text
    // row 22, which starts at y 294 with 14 pixels to a row.
    blank_rows(22, 25, 80);
    pc.graphics().line(0, 292, 639, 292, 15);
    if (last_answer_ == "Y") return true;
    return last_code_ == keycode::kEnter && !default_no;
}

// ---------------------------------------------------------------- enrolment

void Ecorama::exchange_types(int a, int b) {
    std::swap(players_[static_cast<size_t>(a)].type, players_[static_cast<size_t>(b)].type);
}

namespace {

// A name typed at the cursor: up to 15 characters, Backspace takes one back, Enter
// (or a left click) ends it.
std::string read_name(Library& lib) {
    std::string name;
    for (;;) {
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        lib.GETKEY(key, code, upper, digit);
        if (code == 0) continue;
        if (code == keycode::kEnter) return name;
        if (code == keycode::kBackspace) {
            if (!name.empty()) {
                name.pop_back();
                // The cursor stands one past the last character: it steps back, prints a blank
                // over it and steps back again, since printing moved it on.
                const int column = lib.pc.pos();
                lib.pc.locate({}, column - 1);
                lib.pc.print(" ");
                lib.pc.locate({}, column - 1);
            }
            continue;
        }
        // Keys that are no character of their own (a right click reads as Space with
        // the text "N") write nothing.
        if (code < 32 || code > 255 || code == 127 || key.size() != 1 ||
            static_cast<unsigned char>(key[0]) != code)
            continue;
        // Characters beyond the fifteenth are dropped, while Backspace and Enter still work.
        if (static_cast<int>(name.size()) >= kNameMax) continue;
        name += key;
        lib.pc.print(key);
    }
}

}  // namespace

// Builds the player list from scratch on each pass: names and types, then the allotments, the
// computer's slot, the free slots and a final check. An "N" at that check starts again from the
// first player. The result is false only when the first name is left empty.
bool Ecorama::enrol_players() {
    for (;;) {
        // 1.
        blank_rows(22, 25);
        current_ = 0;
        for (int i = 1; i <= kMaxPlayers; ++i) {
            Player& p = players_[static_cast<size_t>(i)];
            // Gives slots 1 to 6 the types 1 to 6, undoing swaps and the zeros of free slots from
            // an earlier enrolment; the swaps below need this full set.
            p.type = static_cast<int16_t>(i);
            p.reserve = static_cast<float>(i);
            p.moves = 0;
        }
        // 2: the names and colours.
        int count = kMaxPlayers;
        for (int i = 1; i <= kMaxPlayers; ++i) {
            bool settled = false;
            while (!settled) {
                SHOWRACK(i);
                pc.color(7, 0);
                at(22, 1, "I need the player's names.  ");
                pc.print("Just press <ENTER> if I know all of the players.");
                pc.color(15, 0);
                at(24, 10, format_number("Player #", i) + ", please enter your name: ");
                pc.locate({}, {}, 1);
                const std::string name = read_name(*this);
                if (name.empty()) {
                    if (i == 1) return false;
                    // An empty name ends the list, so the humans are those before it. The break
                    // leaves `settled` false, which ends the outer loop as well.
                    count = i - 1;
                    break;
                }
                Player& p = players_[static_cast<size_t>(i)];
                p.name = name;
                // The names line runs under the rack, which is drawn again below.
                blank_rows(22, 25, 70);
                pc.locate(24, 5, 1);
                pc.print("Ok " + name + ", now press the number for the color you'd like: ");
                int d = 0;
                for (;;) {
                    std::string key;
                    int16_t code = 0, upper = 0, digit = 0;
                    GETKEY(key, code, upper, digit);
                    // Player i may take slot i or a later one, so the types of players already
                    // settled stay put. Player 2 pressing 5 swaps types with slot 5; pressing 1 is
                    // ignored.
                    if (code >= '0' && code <= '9' && digit >= i && digit <= kMaxPlayers) {
                        d = digit;
                        break;
                    }
                }
                exchange_types(i, d);
                SHOWRACK(i);
                blank_rows(23, 25);
                at(24, 1,
                   "Now, " + name + ", you are a " + kZones[static_cast<size_t>(p.type)].name +
                       " dwelling creature");
                pc.newline();
                pc.print("and you are using the color to the right.  Is that correct");
                ask();
                if (last_answer_ == "N") {
                    exchange_types(i, d);
                    continue;
                }
                blank_rows(22, 25);
                settled = true;
            }
            if (!settled) break;
        }
        player_count_ = static_cast<int16_t>(count);
        // 3.
        humans_allot_ = kHumanAllot[static_cast<size_t>(count)];
        computer_allot_ = kComputerAllot[static_cast<size_t>(count)];
        // 4.
        if (count < 5) {
            blank_rows(22, 25);
            pc.color(15, 0);
            at(23, 10, "May I play too");
            ask();
            if (last_answer_ != "N") {
                // The computer takes the slot after the last human, with whatever type the swaps
                // left there. is_computer depends on it being the last slot in use.
                ++player_count_;
                players_[static_cast<size_t>(player_count_)].name = "Ecorama";
            } else {
                // Zero marks that no computer plays; otherwise is_computer would take the last
                // human for it.
                computer_allot_ = 0;
            }
        }
        // 5.
        blank_rows(22, 25, 70);
        // Must follow the computer's question, or its slot would be cleared as a free one. Type 0
        // is what marks a slot free.
        for (int i = player_count_ + 1; i <= kMaxPlayers; ++i) {
            players_[static_cast<size_t>(i)].type = 0;
            players_[static_cast<size_t>(i)].name.clear();
        }
        // 6.
        SHOWRACK(0);
        pc.color(15, 0);
        at(25, 20, "Is everything correct");
        ask();
        if (last_answer_ == "N") continue;
        // 7.
        for (int i = 1; i <= kMaxPlayers; ++i) {
            Player& p = players_[static_cast<size_t>(i)];
            if (p.type == 0) continue;
            // Waits until computer_allot_ is final, as is_computer reads it. Two humans and the
            // computer start with 28, 28 and 24.
            p.reserve = static_cast<float>(is_computer(i) ? computer_allot_ : humans_allot_);
            p.on_board = p.moves = p.score = p.escapes = 0;
        }
        return true;
    }
}

void Ecorama::choose_first_player() {
    blank_rows(22, 25);
    at(23, 1, "Press the number for the first player or <ENTER> if I'm to pick: ");
    int chosen = 0;
    for (;;) {
        std::string key;
        // Starts at -1 so that the 0 left by a click can be told from a digit that was never set.
        int16_t code = 0, upper = 0, digit = -1;
        GETKEY(key, code, upper, digit);
        if (code == 0) continue;
        // A click leaves the digit at 0 without being the key "0".
        const bool click = digit == 0 && !(code >= '0' && code <= '9');
        if (code == keycode::kEnter || click) break;
        // The key "0" and numbers above the player count are ignored, and the loop waits for
        // another key.
        if (code >= '1' && code <= '9' && digit <= player_count_) {
            chosen = digit;
            break;
        }
    }
    // Enter and a click both leave 0, which hands the choice to a draw from 1 to the number of
    // players.
    if (chosen == 0) chosen = pc.random().draw_between(8, 1, player_count_);
    first_ = current_ = static_cast<int16_t>(chosen);
    marker_size_ = 1;
    failures_ = 1;
    // Later games leave the cell cursor where the last one had it.
    if (first_game_) {
        cursor_row_ = 9;
        cursor_column_ = 4;
    }
}

}  // namespace gamepack
