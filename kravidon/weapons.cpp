// Order P, the phasers, which spend main energy on every warship of the quadrant at
// once; order T, the photon torpedoes, which fly a course through the sector map.
#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

// Shared by both weapons: it takes the hit from slot i, reports it on that slot's own row (20, 22
// or 24) and, at 0 or less, removes the warship from map, counters and quadrant code. Only the
// size of the hit counts, so -12 takes away 12.
void Kravidon::hit_graxian(int i, double hit) {
    Slot& slot = slots_[i];
    hit = std::abs(hit);
    slot.energy = basic::to16(basic::round_even(slot.energy - std::min(hit, 1e9)));
    pc.locate(2 * i + 18, 1, 0);
    // slot.energy is already the energy left. A hit of 60 on 300 leaves 240, and 36 is below 60,
    // so the number is shown; 100 on 1000 leaves 900, and 135 is not below 100, so it reads as
    // minimal damage.
    if (0.15 * slot.energy < hit)
        pc.print(format_number(" #### UNIT HIT ON", hit));
    else
        pc.print("MINIMAL DAMAGE TO");
    pc.print(format_using(kEnemyPicture, {slot.row, slot.column}));
    if (slot.energy <= 0) {
        pc.print("     <<* GRAXIAN DESTROYED *>>");
        notice(15, "    GRAXIAN DESTROYED");
        // The cell has to be emptied before the slot is reset, because the slot holds its
        // position.
        set_cell(slot.row, slot.column, kEmptyCell);
        q_grax_ = basic::to16(q_grax_ - 1);
        grax_total_ = basic::to16(grax_total_ - 1);
        slot = Slot{};
        // The hundreds of a quadrant code count the Graxians, so 213 becomes 113. The record is
        // made afterwards, when the code is already right.
        code_[qr_][qc_] = basic::to16(code_[qr_][qc_] - 100);
        record_quadrant(qr_, qc_);
        score_ = basic::to16(static_cast<long long>(score_ + std::min(hit, 1e6)));
    }
    // With the last warship gone and a merchant ship present, the player gains 550 energy, 150
    // shield units and 150 points, and must press a key before play goes on.
    if (q_grax_ == 0 && merchant_) {
        ticks(4);
        clear_rows(17, 25);
        energy_ = basic::to16(energy_ + 550);
        shields_ = basic::to16(shields_ + 150);
        score_ = basic::to16(score_ + 150);
        report(kSpacewing);
        pc.newline();
        pc.newline();
        effect('S');
        pc.print_line(kIndent + "MERCHANT SHIP PASSES ITS APPRECIATION.  THEY ARE");
        pc.print_line(kIndent + "BEAMING YOU ENERGY PACKET FOR VINDICATOR.");
        ticks(2);
        status_panel();
        prompt(kAcknowledge);
        wait_key();
        clear_rows(17, 25);
    }
}

void Kravidon::order_phasers() {
    if (device_[kPhasers] < Fixed(0)) {
        notice(15, "PHASERS INOPERATIVE");
        return;
    }
    if (!warships_present()) {
        sensor_report();
        return;
    }
    const bool computer = device_[kComputer] >= Fixed(0);
    // A broken computer does not stop the order. It costs accuracy further down, and the target
    // picture is left out.
    if (!computer) notice(15, "COMPUTER HAMPERS ACCURACY");
    double units = 0;
    for (;;) {
        if (screen_front_ != 0) status_panel();
        clear_rows(17, 25);
        report("Phaser Control reports:  ");
        pc.newline();
        pc.newline();
        pc.print_line("PHASERS LOCKED ON TARGET!");
        pc.print_line(kIndent + kIndent + "ENERGY AVAILABLE =" + number_item(energy_) + "UNITS");
        if (computer) {
            for (int i = 1; i <= 3; ++i) {
                if (slots_[i].energy <= 0) continue;
                pc.color(12, 2);
                print_at(5, 44, cell(slots_[i].row, slots_[i].column));
                set_scheme(0);
                break;
            }
        }
        prompt("Number of Units to fire:  ");
        std::string text;
        if (!field(text, 4)) return;
        units = typed_number(text);
        // Written as a negated test so that a value that is not a number also calls the order off,
        // as 0 and negative entries do.
        if (!(units > 0)) {
            redisplay();
            return;
        }
        // Firing everything is allowed: 500 units out of 500 leave 0. A larger request goes round
        // to the prompt again.
        if (energy_ - units >= 0) break;
        // Shown for a moment before the order starts again.
        pc.locate(23, 1, 0);
        pc.print("INSUFFICIENT ENERGY!");
        ticks(2);
    }
    effect('P');
    if (q_grax_ > 1) effect('P');
    clear_rows(19, 25);
    report("Science Officer Tovan reports:  ");
    pc.newline();
    // The full number typed is paid for before the computer's loss is worked out, so the units
    // that go astray are spent too.
    energy_ = basic::to16(basic::round_even(energy_ - units));
    // With d_.r3 at 2, 100 units count as (2 + 5) * 100 / 10 = 70.
    if (!computer) units = (d_.r3 + 5) * units / 10;
    for (int i = 1; i <= 3; ++i) {
        if (slots_[i].energy <= 0) continue;
        const double d =
            std::sqrt(std::pow(slots_[i].row - sr_, 2) + std::pow(slots_[i].column - sc_, 2));
        const double f = std::abs(d * 0.02);
        if (i == 3) effect('P');
        draw();
        // Each warship gets an equal share, less 2 percent of all units per sector of distance and
        // less d_.r20. With 600 units, three warships, distance 5 and d_.r20 at 8 the hit is 200 -
        // (60 + 8) = 132. hit_graxian lowers q_grax_ when it destroys one, so the later shares
        // grow: 300 instead of 200 after the first loss.
        const double hit = std::floor(units / q_grax_ - (units * f + d_.r20));
        hit_graxian(i, hit);
        ticks(2);
    }
    // Return fire comes after every slot has been dealt with, so warships destroyed above are
    // already out of their slots.
    graxians_fire();
    deploy();
    redisplay();
}

// Flies one torpedo step by step until it meets something or leaves the map. Most endings come to
// the shared close at the bottom, where the Graxians fire back; a merchant ship hit and outcome 6
// return from inside the loop.
void Kravidon::order_torpedoes() {
    if (screen_front_ != 0) status_panel();
    if (device_[kTubes] < Fixed(0)) {
        effect('S');
        notice(15, "PHOTON TUBES INOPERATIVE");
        return;
    }
    if (torpedoes_ <= 0) {
        effect('S');
        notice(15, "PHOTON TORPEDOES EXPENDED");
        return;
    }
    prompt("Photon Torpedo Course (1-9):  ");
    std::string text;
    // A cancelled entry becomes course 0, which the range test below turns away before any energy
    // or torpedo is spent.
    double course = field(text, 4) ? typed_number(text) : 0;
    // The directions repeat after eight, so 9 is the same as 1 and 9.5 becomes 1.5.
    if (course >= 9) course -= 8;
    if (!(course >= 1 && course <= 9)) {
        report("Ensign Petrelo reports:  ");
        pc.print("INCORRECT COURSE DATA, SIR!");
        return;
    }
    clear_rows(17, 25);
    power_ = Fixed(2);
    Fixed dx, dy, gx, gy;
    step_vector(Fixed::from_double(course), power_, dx, dy, gx, gy);
    // The cost of 10 energy and one torpedo is paid before the flight, so a miss costs as much as
    // a hit.
    energy_ = basic::to16(energy_ - 10);
    torpedoes_ = basic::to16(torpedoes_ - 1);
    effect('T');
    // x runs along the rows and y along the columns, both starting from the ship's own sector.
    Fixed x(sr_), y(sc_);
    bool missed = false;
    // Every course leaves the quadrant within about fifteen steps; the bound only
    // guards the loop.
    for (int step = 0; step < 1000; ++step) {
        tick();
        x += dx;
        y += dy;
        const int16_t code = test_cell(x, y);
        // The row and column are copied right after test_cell, as the next step tests another
        // cell.
        const int r = tested_row_, c = tested_column_;
        bool ended = false;
        switch (code) {
            case kMerchant:
                report("SPACEWING COMMAND REVIEWING YOUR RECORD!");
                pc.newline();
                pc.print_line("YOU HAVE JUST DESTROYED A MERCHANT VESSEL CARRYING");
                pc.print_line("SPACEWING SUPPLIES.  A COMPLETE REPORT WILL BE REQUIRED.");
                day_ += Fixed(10);
                record_quadrant(qr_, qc_);
                set_cell(r, c, kEmptyCell);
                tick();
                graxians_fire();
                redisplay();
                return;
            case kStar:
                notice(15, "  STAR BLOCKED TORPEDO");
                ended = true;
                break;
            case kStarbase:
                notice(15, "<<*STARBASE DESTROYED*>>");
                q_bases_ = basic::to16(q_bases_ - 1);
                base_initial_ -= 1;
                // After more than 10 moves the game ends with outcome 6 if no base is left or
                // fewer than 0.5 Graxians fell per move: 8 in 20 moves is 0.4 and ends it. This
                // returns at once, before the map and quadrant code are changed.
                if (moves_ > 10 &&
                    (base_initial_ < 1 || double(grax_initial_ - grax_total_) / moves_ < 0.5)) {
                    outcome_ = 6;
                    return;
                }
                ticks(2);
                report("SPACEWING COMMAND REVIEWING YOUR RECORD");
                pc.newline();
                pc.newline();
                pc.print_line("  TO CONSIDER COURT MARTIAL!");
                docked_ = 0;
                // The code is built afresh from the counters, so q_bases_ must be lowered first.
                // Two Graxians, no base and five stars give 205.
                code_[qr_][qc_] = static_cast<int16_t>(100 * q_grax_ + 10 * q_bases_ + q_stars_);
                record_quadrant(qr_, qc_);
                set_cell(r, c, kEmptyCell);
                ended = true;
                break;
            case kGraxian1:
            case kGraxian2:
            case kGraxian3:
                // A Graxian shape that no slot holds takes no hit.
                for (int i = 1; i <= 3; ++i) {
                    if (slots_[i].energy > 0 && slots_[i].row == r && slots_[i].column == c) {
                        // A torpedo always hits with 200, whatever the distance, so a warship with
                        // 300 energy survives with 100.
                        hit_graxian(i, 200);
                        break;
                    }
                }
                ended = true;
                break;
            default:
                break;
        }
        pc.color(0, 7);
        // Printed before the tests that end the flight, so the last position is shown as well,
        // even one just outside the map.
        print_at(10, 42, format_using("## / ##", {r, c}));
        set_scheme(0);
        if (ended) break;
        // Sectors run from 1 to 10 both ways. The first step beyond them ends the flight as a
        // miss.
        if (r < 1 || r > 10 || c < 1 || c > 10) {
            missed = true;
            break;
        }
    }
    if (missed) {
        effect('A');
        notice(15, "  <TORPEDO MISSED>");
    }
    tick();
    graxians_fire();
    deploy();
    redisplay();
}

}  // namespace gamepack
