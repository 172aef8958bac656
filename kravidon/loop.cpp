// The command loop of a mission: the end checks, the order prompt with the captain's
// dangerous hesitation, the status panel, the ship's condition and docking.
#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

namespace {

// Runs a mission one order at a time. Before each order the loop checks whether the mission is
// over, then waits for a key, hands it to the method for that order and comes round again; an
// order ends the mission by setting outcome_, which the next pass returns. Waiting is part of the
// game, because each poll for a key is a tick of the clock and brings an attack closer while
// warships are near. The status panel is drawn from the ship's fields, and docking refills those
// same fields, so the order of redrawing and docking tests matters.
struct ConditionLook {
    const char* text;
    int colour;
};
// Indexed by condition_, so the order must match the values update_condition() assigns. Each text
// is 7 characters wide, so a new one fully covers the old one in place.
constexpr std::array<ConditionLook, 5> kConditions{{
    {"DOCKED ", 7},
    {"GREEN  ", 2},
    {"BLUE   ", 9},
    {"YELLOW ", 14},
    {"* RED *", 12},
}};

}  // namespace

// The end checks run in order of precedence. An outcome set by an order comes first, and a galaxy
// without warships returns 1 even if the ship is also out of energy or past the deadline.
int Kravidon::command_loop() {
    for (;;) {
        if (outcome_ != 0) return outcome_;
        if (grax_total_ < 1) return 1;
        if (device_[kHull] < Fixed(-5)) return 2;
        // Low energy alone does not end the mission while the shields hold enough and shield
        // control works. With energy 5 and shields 200 play goes on if the shield control state is
        // 0 or more, and ends with 3 if it is negative.
        if (energy_ < 10 && (energy_ + shields_ < 10 || device_[kShieldControl] < Fixed(0)))
            return 3;
        if (shields_ < 0) return 4;
        // This is a text comparison, so it follows the calendar only while month, day and hour
        // stay two digits wide, in that order. A stardate equal to the deadline is still in time.
        if (stardate_ > deadline_) return 5;
        origin_ = 3;
        pc.locate(17, 5, 1, 0, 7);
        prompt("Your orders, Captain " + name_ + "?  ");
        const char order = read_command();
        switch (order) {
            case 'N':
                order_navigation();
                break;
            case 'R':
                redisplay();
                break;
            case 'L':
                order_laser_scan();
                break;
            case 'E':
                order_energy_scan();
                break;
            case 'P':
                order_phasers();
                break;
            case 'T':
                order_torpedoes();
                break;
            case 'D':
                order_damage(false);
                break;
            case 'S':
                order_shields();
                break;
            case 'C':
                order_computer();
                break;
            case 'M':
                // read_command() also returns 'M' after an attack, so this case both serves the
                // typed order and completes an attack with a deployment and a redraw.
                if (warships_present()) deploy();
                redisplay();
                break;
            case 'A':
                effect('A');
                redisplay();
                break;
            case 'X':
                if (self_destruct(3)) {
                    reset_screen();
                    status_panel();
                } else {
                    // The loop does not return here; the check at the top of the next pass does.
                    outcome_ = 7;
                }
                break;
            default:
                help_box();
                break;
        }
    }
}

// Polls for a key once per tick and returns the order letter, or '?' for the help box. With
// warships present, each poll without a command may turn into an attack, which returns 'M' in
// place of a typed order. The cursor position on entry is where the order is echoed.
char Kravidon::read_command() {
    const Cursor place = pc.cursor();
    std::string key;
    int16_t code = 0, upper = keycode::kNoKeyUpper, digit = 0;
    char order = 0;
    // The command a key stands for: 0 for Tab and Shift+Tab, which change the speed.
    auto take = [&]() -> bool {
        // Returning false keeps the caller waiting, so a speed change neither counts as an order
        // nor stops an attack that has been announced.
        if (code == keycode::kTab || code == keycode::kShiftTab) {
            change_speed(code);
            return false;
        }
        if (code == keycode::kEsc) {
            order = 'X';
        } else if (code > keycode::kEsc && code <= 255) {
            order = static_cast<char>(upper);
        } else {
            order = '?';  // any other key opens the help box
        }
        return true;
    };
    for (;;) {
        tick();
        show_stardate();
        pc.locate(place.row, place.column, 1);
        GETKEY(key, code, upper, digit);
        const bool command = code != 0 && take();
        // The counter grows on each poll, with or without warships, and this method sets it back
        // only after an attack. The longer the captain hesitates, the likelier the tests below are
        // to succeed.
        wait_counter_ += 1;
        if (command) break;
        if (!warships_present()) continue;
        draw();
        bool torpedo = false, phaser = false;
        // One draw is compared with the counter and then with its double. At a counter of 30, an
        // r100 of 25 gives a torpedo, 50 gives phasers (30 is not above 50, but 60 is), and 60 or
        // more gives no attack.
        if (basic::round_even(wait_counter_) > d_.r100)
            torpedo = true;
        else if (basic::round_even(2 * wait_counter_) > d_.r100)
            phaser = true;
        const int attacker = d_.r3;
        // The drawn slot must hold a warship with energy left; otherwise this pass brings no
        // attack and the next one draws afresh.
        if (!(torpedo || phaser) || slots_[attacker].energy <= 0) continue;
        pc.color(14, 4);
        if (torpedo) {
            print_at(15, 9, "<<TORPEDO WARNING>>");
            // Must be set before graxians_fire() runs; it is cleared on the way out, whether or
            // not the attack took place. An r100 of 25 makes it 125.
            torpedo_bonus_ = static_cast<int16_t>(d_.r100 + 100);
        } else {
            print_at(15, 10, "<<PHASER WARNING>>");
        }
        effect('A');
        set_scheme(0);
        // A short chance to act: a key in time is the command and there is no attack.
        bool answered = false;
        // The pauses are 0, 1 and 2 ticks with a poll after each, so the captain has three polls
        // spread over three ticks, the first one immediate.
        for (int pause = 0; pause <= 2 && !answered; ++pause) {
            ticks(pause);
            GETKEY(key, code, upper, digit);
            answered = code != 0 && take();
        }
        pc.locate(std::nullopt, std::nullopt, 0);
        if (answered) break;
        // Narrows the range of slots to the one warship that was announced. The full range 1 to 3
        // is restored before returning, for later callers.
        first_attacker_ = last_attacker_ = attacker;
        graxians_fire();
        order = 'M';
        wait_counter_ = 1;
        break;
    }
    pc.locate(place.row, place.column);
    // An order of '?' comes either from a key without a letter, which echoes nothing, or from a
    // typed question mark, which is echoed by the second branch.
    if (order != '?')
        pc.print(std::string(1, order));
    else if (code > keycode::kSpace && code <= 255)
        pc.print(std::string(1, static_cast<char>(upper)));
    first_attacker_ = 1, last_attacker_ = 3;
    torpedo_bonus_ = 0;
    return order;
}

// Later tests override earlier ones, so their order is the ranking. Energy 150 gives 2 and then 3,
// and a warship in the quadrant makes it 4 even for a docked ship.
void Kravidon::update_condition() {
    condition_ = 1;
    if (docked_) condition_ = 0;
    for (const Fixed& state : device_)
        if (state < Fixed(0)) condition_ = 2;
    // Docking drops the shields to 0, so low shields count only for a ship that is not docked.
    if (energy_ < 600 || (shields_ < 200 && !docked_)) condition_ = 2;
    if (energy_ < 200) condition_ = 3;
    if (warships_present()) condition_ = 4;
}

// Redraws rows 1 to 16 and the key bar on row 25, leaving the prompt and report rows between them
// alone. It recomputes the condition itself, so callers need not do so first.
void Kravidon::status_panel() {
    screen_front_ = 0;
    set_scheme(0);
    // Each line fills its whole row, so the panel leaves nothing of an earlier screen
    // (a scan, the record, a notice whose cause is gone) beside it.
    auto line = [this](int n) { return padded(data_.templates[n], 80); };
    auto row_text = [this](int row, const std::string& text) {
        pc.locate(row, 1, 0);
        pc.print(text.substr(0, 80));
    };
    row_text(1, line(1));
    row_text(2, line(2));
    show_stardate();
    row_text(3, line(3));
    update_condition();
    const ConditionLook& look = kConditions[condition_];
    row_text(4, format_using(line(4), {look.text}));
    pc.color(look.colour, 0);
    print_at(4, 73, look.text);
    set_scheme(0);
    row_text(5, format_using(line(5), {qr_, qc_}));
    row_text(6, format_using(line(6), {sr_, sc_}));
    row_text(7, format_using(line(7), {torpedoes_}));
    row_text(8, format_using(line(8), {energy_}));
    row_text(9, format_using(line(9), {shields_}));
    row_text(10, format_using(line(10), {tested_row_, tested_column_, grax_total_}));
    for (int n = 11; n <= 16; ++n) row_text(n, line(n));

    if (device_[kRadar] < Fixed(0)) {
        clear_map();
    } else {
        pc.color(15, 1);
        for (int r = 0; r <= 11; ++r) {
            std::string text = map_[r];
            // The padding is on a copy and guarantees that the cuts below stay inside the text
            // even for an empty map row. The 30 characters taken from index 2 are ten cells of
            // three.
            text.resize(36, ' ');
            print_at(r + 3, 5, text.substr(2, 30));
        }
        pc.color(15, 0);
        for (int r = 1; r <= 10; ++r) {
            std::string text = map_[r];
            text.resize(36, ' ');
            print_at(r + 3, 3, text.substr(1, 1));
            print_at(r + 3, 36, text.substr(33, 1));
        }
    }
    set_scheme(0);
    // The store empty is the graver notice: the one for a low store does not cover it.
    if (energy_ == 0)
        notice(12, "   NO RESERVE ENERGY");
    else if (energy_ < 300)
        notice(12, " RESERVE ENERGY IS LOW");
    if (torpedoes_ == 0) notice(12, "  TORPEDOES EXPENDED");
    if (docked_) {
        notice(13, "    SHIELDS DROPPED");
        notice(14, "      FOR DOCKING");
    }
    // These four notices share row 15, so the last failed device in this order is the one seen:
    // with radar and warp both down, the warp notice remains.
    if (device_[kRadar] < Fixed(0)) notice(15, "RADAR SENSORS INOPERABLE");
    if (device_[kComputer] < Fixed(0)) notice(15, "COMPUTER MALFUNCTIONING");
    if (device_[kWarp] < Fixed(0)) notice(15, "WARP ENGINES DISABLED");
    if (device_[kImpulse] < Fixed(0)) notice(15, "IMPULSE ENGINES DAMAGED");
    pc.color(0, 7);
    print_at(25, 1, padded(data_.prompt1, 80));
    set_scheme(0);
}

// The alerts are written over the top and bottom rows of the map area, so they must follow
// status_panel(), which would wipe them. The combat text is exactly as wide as the map, 30
// columns.
void Kravidon::quadrant_alerts() {
    if (warships_present()) {
        pc.color(14, 4);
        pc.locate(14, 5, 0);
        effect('A');
        pc.print("<COMBAT AREA>  <CONDITION RED>");
        set_scheme(0);
    }
    if (shields_ < 200 && !docked_) {
        pc.color(14, 4);
        pc.locate(3, 8, 0);
        effect('D');
        pc.print("<SHIELDS DANGEROUSLY LOW>");
        set_scheme(0);
    }
}

// A docking that has lapsed is ended before the panel is drawn, so that neither panel nor alerts
// treat the ship as docked. The docking test comes last because it may refill the stores and draw
// the panel again.
void Kravidon::redisplay() {
    end_docking_away_from_starbase();
    status_panel();
    quadrant_alerts();
    prev_qr_ = qr_, prev_qc_ = qc_, prev_sr_ = sr_, prev_sc_ = sc_;
    docking_test();
}

// Stops at the first starbase found. Each test_cell() call changes the last tested cell that the
// panel shows, so a caller that must keep it has to save it.
bool Kravidon::starbase_beside() {
    bool base = false;
    for (int r = sr_ - 1; r <= sr_ + 1 && !base; ++r)
        for (int c = sc_ - 1; c <= sc_ + 1 && !base; ++c) base = test_cell(r, c) == kStarbase;
    return base;
}

void Kravidon::end_docking_away_from_starbase() {
    if (!docked_) return;
    // A look around, not a test the panel reports: its last tested cell stays.
    const int16_t row = tested_row_, column = tested_column_;
    // This can only clear the flag. Calling docking_test() here instead would also refill the
    // stores and add to the score.
    if (!starbase_beside()) docked_ = 0;
    tested_row_ = row, tested_column_ = column;
}

// Clears the flag and earns it again from the ship's surroundings. A call that finds a starbase
// refills energy and torpedoes, empties the shields and adds 150 points, so it is not a mere
// query.
void Kravidon::docking_test() {
    docked_ = 0;
    if (!starbase_beside()) {
        update_condition();
        return;
    }
    docked_ = 1;
    condition_ = 0;
    energy_ = 3000, torpedoes_ = 10, shields_ = 0;
    clear_rows(17, 25);
    report(kShieldPrefix);
    pc.print("SHIELDS DROPPED FOR DOCKING PURPOSES");
    score_ = basic::to16(score_ + 150);
    ALARM(sound_);
    update_condition();
    // Drawn after the refill so that it shows the new stores; the report on row 19 lies outside
    // the panel's rows and stays readable.
    status_panel();
}

// The box covers the map area: 28 characters plus two corners make its 30 columns, and names 11 to
// 20 go on rows 4 to 13. It stays until something redraws the panel.
void Kravidon::help_box() {
    screen_front_ = 5;
    pc.color(0, 7);
    const std::string& box = shared.BOXDOUBLE;
    std::string horizontal;
    for (int i = 0; i < 28; ++i) horizontal += box[1];
    print_at(3, 5, box.substr(0, 1) + horizontal + box.substr(2, 1));
    for (int i = 11; i <= 20; ++i) print_at(i - 7, 5, format_using(kHelpPicture, {kNames[i]}));
    print_at(14, 5, box.substr(8, 1) + horizontal + box.substr(10, 1));
    set_scheme(0);
    drop_keys();
}

void Kravidon::drop_keys() {
    std::string key;
    int16_t code = 0, upper = 0, digit = 0;
    LASTKEY(key, code, upper, digit);
}

void Kravidon::prompt(const std::string& text) {
    pc.locate(17, 1, 1);
    pc.print(text);
    CLEARTOCOL(shared.SCREENWIDTH, in(0.0f));
}

void Kravidon::report(const std::string& prefix) {
    pc.locate(19, 1, 0);
    pc.print(prefix);
    CLEARTOCOL(shared.SCREENWIDTH, in(0.0f));
}

void Kravidon::clear_rows(int top, int bottom) {
    int16_t t = static_cast<int16_t>(top), b = static_cast<int16_t>(bottom);
    CLEARROWS(shared.SCREENWIDTH, t, b, in(0.0f));
}

void Kravidon::clear_map() {
    pc.color(7, 0);
    for (int r = 3; r <= 14; ++r) print_at(r, 5, std::string(30, ' '));
    set_scheme(0);
}

// Puts the cursor back where it was, so a notice can be shown in the middle of other printing.
void Kravidon::notice(int row, const std::string& text) {
    const Cursor saved = pc.cursor();
    print_at(row, 51, format_using(kNoticePicture, {text}));
    pc.locate(saved.row, saved.column);
}

// A cursor already past the column moves to a new line first: from column 20, tab_to(10) lands at
// column 10 of the next line.
void Kravidon::tab_to(int column) {
    if (pc.pos() > column) pc.newline();
    pc.locate(std::nullopt, column);
}

// The input field starts at the current cursor position, so the caller prints its prompt first.
// False means the field was left with Escape (27).
bool Kravidon::field(std::string& text, int length) {
    int16_t len = static_cast<int16_t>(length), mode = 0, position = 0;
    int16_t row = static_cast<int16_t>(pc.csrlin()), column = static_cast<int16_t>(pc.pos());
    GETFIELD(shared.SCREENWIDTH, text, len, mode, row, column, position, in(3.0f));
    set_scheme(0);
    return mode != 27;
}

}  // namespace gamepack
