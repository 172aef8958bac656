// The Graxian warships: how they jump, cloak and fire; the damage their hits do to
// the Vindicator's devices; repairs on the move, random malfunctions, the damage
// report (order D) and the starbase's repair.
#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

namespace kravidon {

// The tests run from the worst state upwards and each relies on the ones before it. States from 0
// to 2, both included, are operational; exactly -3 is not yet badly damaged.
std::string device_state_text(Fixed state) {
    if (state < Fixed(-3)) return "Badly damaged";
    if (state < Fixed::from_raw(-15000)) return "Malfunctioning";
    if (state < Fixed(0)) return "Under repair";
    if (state > Fixed(2)) return "Top condition";
    return "Operational";
}

// A hit is harmless only when shields are left, it is at most a fifth of them, and r10 is 3 or
// more. A hit of 50 that leaves shields at 500 has ratio 0.1, so it does damage only if r10 is 1
// or 2. Testing for zero first keeps the division defined.
bool hit_damages(double hit, int shields_after, int r10) {
    return !(shields_after != 0 && hit / shields_after <= 0.2 && r10 >= 3);
}

// With no shields left the whole hit counts as the ratio, so a hit of 150 then does far more harm
// than the 1.5 it would give against shields of 100.
double hit_ratio(double hit, int shields_after) {
    return shields_after == 0 ? hit : hit / shields_after;
}

}  // namespace kravidon

// Moves each warship with energy left to a random free sector, and also gives newly made ones
// their first place and shape. Each jump adds energy, and that new energy decides whether the
// third shape cloaks or shows itself.
void Kravidon::deploy() {
    if (!warships_present()) return;
    for (int i = 1; i <= 3; ++i) {
        Slot& slot = slots_[i];
        if (slot.energy <= 0) continue;
        std::string shape = kEmptyCell;
        // A row or column of 0 means the warship has not been placed yet, so there is no old cell
        // to clear. For the others the shape is read before the cell is emptied; the other way
        // round it would be lost.
        if (slot.row > 0 && slot.column > 0) {
            shape = cell(slot.row, slot.column);
            set_cell(slot.row, slot.column, kEmptyCell);
        }
        if (shape == kEmptyCell) {
            draw();
            if (d_.r8 == 1)
                shape = d_.r3 == 2 ? kCloakedShape : kGraxianShape3;
            else if (d_.r8 == 2 || d_.r8 == 3)
                shape = kGraxianShape2;
            else
                shape = kGraxianShape1;
        }
        free_random_sector(slot.row, slot.column);
        set_cell(slot.row, slot.column, shape);
        draw();
        slot.energy = basic::to16(slot.energy + d_.r20 + 20);
        // The third shape stays visible only if r3 is 2 and its energy is at most 200; above 200
        // it cloaks whatever the draw. A cloaked one below 100 reappears and gains r59 + 50
        // energy.
        if (shape == kGraxianShape3 && !(d_.r3 == 2 && slot.energy <= 200)) {
            set_cell(slot.row, slot.column, kCloakedShape);
        } else if (shape == kCloakedShape && slot.energy < 100) {
            set_cell(slot.row, slot.column, kGraxianShape3);
            slot.energy = basic::to16(slot.energy + d_.r59 + 50);
        }
    }
}

void Kravidon::damage_device(int device, double ratio) {
    // The loss is the ratio plus a random part. The loop after it lifts the warp drive in whole
    // steps until it is no lower than -3, so -4.3 ends at -2.3.
    device_[device] -= Fixed::from_double(ratio + 0.5 * pc.random().next());
    while (device_[kWarp] < Fixed(-3)) device_[kWarp] += Fixed(1);
}

// Warships from first_attacker_ to last_attacker_ fire in turn, each against the shields the one
// before has left. After a volley the range goes back to all three slots.
void Kravidon::graxians_fire() {
    if (!warships_present()) return;
    if (docked_) {
        report("STARBASE SHIELDS PROTECT THE VINDICATOR'  ");
        torpedo_bonus_ = 0;
        return;
    }
    report(" Combat Control reports:  ");
    for (int i = first_attacker_; i <= last_attacker_; ++i) {
        Slot& slot = slots_[i];
        if (slot.energy <= 0) continue;
        const double d = std::sqrt(std::pow(slot.row - sr_, 2) + std::pow(slot.column - sc_, 2));
        // Two percent of the energy is lost for each sector of distance. With energy 200, distance
        // 5 and r20 at 10, the hit is 200 - (20 + 10) = 170.
        const double f = std::abs(d * 0.02);
        draw();
        const double e = slot.energy;
        double hit = std::abs(std::floor(e - (e * f + d_.r20))) + torpedo_bonus_;
        // The bonus goes to the first warship that fires; cleared here, it is not added to the
        // next one's hit.
        torpedo_bonus_ = 0;
        // A hit above 400 is replaced by a random one built from r100, which for values of 0 to
        // 100 lies between 200 and 400.
        if (hit > 400) hit = 2 * d_.r100 + 200;
        shields_ = basic::to16(basic::round_even(shields_ - hit));
        slot.energy = basic::to16(slot.energy + 5 * d_.r10);
        pc.locate(2 * i + 19, 1, 0);
        pc.print(std::string(8, ' ') + number_item(hit) + "UNIT HIT ON VINDICATOR FROM" +
                 format_using(kEnemyPicture, {slot.row, slot.column}));
        tick();
        // A fresh draw, so that the damage test and the choice of device do not depend on the
        // values that shaped the hit.
        draw();
        if (hit_damages(hit, shields_, d_.r10)) {
            const double ratio = hit_ratio(hit, shields_);
            // Copied because the draws below change d_.r11 while the device is still needed.
            const int device = d_.r11;
            damage_device(device, ratio);
            const std::string line = format_using(kNoticePicture, {kNames[device] + " DAMAGED"});
            print_at(12, 51, line);
            tick();
            // Damage can spread between the engines: a hit on the hull or warp drive may also harm
            // the impulse engines, and one on those the warp drive, with the same ratio but a new
            // random part.
            if (device == kHull || device == kWarp) {
                draw();
                if (d_.r2 == 1) damage_device(kImpulse, ratio);
                print_at(12, 51, line);
            } else if (device == kImpulse) {
                draw();
                if (d_.r2 == 1) damage_device(kWarp, ratio);
                print_at(12, 51, line);
            }
        }
        tick();
    }
    first_attacker_ = 1, last_attacker_ = 3;
}

void Kravidon::damage_line(const std::string& text) {
    // Reports need Damage Control itself to work. Callers change the device before they call this,
    // so the repair or malfunction stands even when its line is not shown.
    if (device_[kDamageControl] < Fixed(0)) {
        effect('D');
        notice(15, "DAMAGE CONTROL INOPERABLE");
        return;
    }
    if (damage_lines_ == 0) print_at(19, 1, "Damage Control Reports:  ");
    effect('D');
    print_at(19 + damage_lines_, 40, text);
    tick();
    ++damage_lines_;
    // Lines fill rows 19 to 24. After the sixth, 19 + 6 reaches 25, so a key is awaited, the area
    // is cleared and the count starts again, which also brings the heading back.
    if (19 + damage_lines_ >= 25) {
        prompt("Captain!  Request you acknowledge Damage Report.  ");
        effect('D');
        wait_key();
        clear_rows(17, 25);
        damage_lines_ = 0;
    }
}

void Kravidon::damage_report() {
    clear_rows(19, 25);
    damage_lines_ = 0;
    // Shields below zero end the report here, before any repair or random event takes place.
    if (shields_ < 0) {
        pc.color(14, 4);
        damage_line("  " + kNames[kHull] + " DAMAGED!   ACTIVATING LIFEBOATS!   ");
        effect('A');
        set_scheme(0);
        tick();
        return;
    }
    for (int i = 0; i < kDevices; ++i) {
        if (device_[i] >= Fixed(0)) continue;
        // Only damaged devices gain the step. The sum is not cut at 0, so a device at -0.2 with a
        // step of 0.5 ends at 0.3.
        device_[i] += repair_step_;
        if (device_[i] >= Fixed(0)) {
            damage_line(kNames[i] + " REPAIR COMPLETED.");
        } else {
            damage_line(kNames[i] + " REPAIR IMPROVED");
            if (device_[i] < Fixed(-3)) damage_line("       BUT STILL BADLY DAMAGED");
        }
    }
    draw();
    // The random event needs r10 of 4 or less and r12 of 10 or less. The second test also keeps
    // r12, which is used as a device number below, from going past 10.
    if (!(d_.r10 > 4 || d_.r12 > 10)) {
        int device = d_.r12;
        if (d_.r2 == 1) {
            device_[device] += Fixed::from_double(1 + 3 * pc.random().next());
            damage_line(kNames[device] + " CONDITION IMPROVED");
        } else if (d_.r2 == 0) {
            // Some device that works malfunctions; none does when all are damaged.
            bool any_working = false;
            for (const Fixed& state : device_) any_working = any_working || state >= Fixed(0);
            if (any_working) {
                // Redraws until a working device turns up. The check above is what lets this loop
                // end, since with all devices damaged it would run for ever.
                while (device_[device] < Fixed(0)) {
                    draw();
                    device = d_.r11;
                }
                auto malfunction = [this](int which) {
                    device_[which] -= Fixed::from_double(5 * pc.random().next());
                    damage_line(kNames[which] + " MALFUNCTIONING");
                };
                malfunction(device);
                if (device == kWarp || device == kImpulse) {
                    draw();
                    if (d_.r2 == 1) malfunction(device == kWarp ? kImpulse : kWarp);
                }
            }
        }
    }
    tick();
}

void Kravidon::damage_screen() {
    screen_front_ = 4;
    set_scheme(0);
    pc.cls();
    pc.color(7, 0);
    const std::string top = cp437("╔") + [] {
        std::string s;
        for (int i = 0; i < 56; ++i) s += cp437("═");
        return s;
    }() + cp437("╗");
    print_at(2, 4, top);
    // The frame is 58 columns wide, two borders and 56 inside. The device rows printed later bring
    // their own borders and start at row 5, below the rule.
    for (int r = 3; r <= 15; ++r) print_at(r, 4, cp437("║") + std::string(56, ' ') + cp437("║"));
    std::string rule = cp437("╟");
    for (int i = 0; i < 56; ++i) rule += cp437("─");
    rule += cp437("╢");
    print_at(4, 4, rule);
    std::string bottom = cp437("╚");
    for (int i = 0; i < 56; ++i) bottom += cp437("═");
    bottom += cp437("╝");
    print_at(16, 4, bottom);
    pc.color(15, 0);
    print_at(3, 8, "DEVICE");
    print_at(3, 38, "STATE OF REPAIR");
    pc.color(7, 0);
    const std::string picture =
        cp437("║   \\                   \\     \\             \\    ##.##-  ║");
    for (int i = 0; i < kDevices; ++i)
        print_at(i + 5, 4,
                 format_using(picture,
                              {kNames[i], device_state_text(device_[i]), device_[i].to_double()}));
    set_scheme(0);
}

void Kravidon::order_damage(bool from_computer) {
    // The computer can show the screen while Damage Control is down; a direct order cannot.
    if (device_[kDamageControl] < Fixed(0) && !from_computer) {
        effect('D');
        notice(15, "DAMAGE CONTROL INOPERABLE");
        return;
    }
    damage_screen();
    if (!docked_) return;
    double t = 0;
    // Each damaged device adds half its deficit and a random part: states of -3 and -1 give 1.5 +
    // 0.5 = 2 before the random parts. A total of 0 means nothing is broken, so no repair is
    // offered.
    for (const Fixed& state : device_)
        if (state < Fixed(0)) t += std::abs(state.to_double()) / 2 + pc.random().next();
    if (t == 0) return;
    if (t > 5) t = 5 + pc.random().next();
    // Rounded to hundredths before it is shown, so the estimate and the time later added to the
    // date start from the same figure.
    t = std::nearbyint(t * 100) / 100;
    pc.locate(18, 1, 0);
    report("Message from Starbase:");
    pc.newline();
    pc.newline();
    pc.print_line(kIndent + "TECHNICIANS STANDING BY TO EFFECT REPAIRS TO YOUR SHIP.");
    pc.print_line(kIndent + "ESTIMATED TIME TO REPAIR:" + number_item(t) + "STARDAYS");
    effect('S');
    prompt("Will you authorize the Repair Order");
    std::string answer = "N";
    int16_t upper = 0, code = 0;
    YESNO(answer, upper, code);
    // Repair needs a plain Y; leaving the question with Enter or Esc declines it, even if the
    // answer holds Y.
    if (answer != "Y" || code == keycode::kEnter || code == keycode::kEsc) return;
    for (Fixed& state : device_)
        if (state < Fixed(0)) state = Fixed(0);
    // The warp drive leaves the starbase at 2 or better, while other damaged devices are brought
    // up to 0.
    if (device_[kWarp] < Fixed(2)) device_[kWarp] = Fixed(2);
    // The time may hold part of a day; show_stardate turns that into hours, so 1.25 adds one day
    // and 25 hours.
    day_ += Fixed::from_double(t);
    show_stardate();
    damage_screen();
}

}  // namespace gamepack
