// Order N: the course and power factor, the engines' limits, the flight sector by
// sector through the quadrant or across the galaxy, the guarded perimeter of the
// galaxy, and the energy a move costs.
#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The whole part (towards minus infinity) of a fixed-point value, as an integer.
int64_t whole(Fixed f) {
    // Integer division cuts towards zero, so negative values are pushed away from it first: -2.5
    // is raw -25000, and 34999 / 10000 gives 3, hence -3.
    const int64_t raw = f.raw();
    return raw >= 0 ? raw / Fixed::kScale : -((-raw + Fixed::kScale - 1) / Fixed::kScale);
}

// To one decimal: the whole part of value x 10 + 0.5, over 10.
Fixed one_decimal(Fixed f) {
    const int64_t tenths = whole(Fixed::from_raw(f.raw() * 10) + Fixed::from_raw(5000));
    return Fixed::from_raw(tenths * (Fixed::kScale / 10));
}

// The cell a navigation position lies in: the position plus 0.01, halves up.
int cell_of(Fixed f) {
    // The 0.01 makes up for steps cut to thousandths that fall just short of a half: 4.495 becomes
    // 5.005 and counts as cell 5.
    return static_cast<int>(whole(f + Fixed::from_raw(100) + Fixed::from_raw(5000)));
}

}  // namespace

std::string Kravidon::power_text(Fixed power) const {
    return number_text(std::nearbyint(power.to_double() * 100) / 100);
}

// Only collects the two numbers. The maximum in the second prompt is advice; navigate applies the
// limits. Escape in either field drops the order.
void Kravidon::order_navigation() {
    status_panel();
    prompt(" Enter Course (0-9): ");
    std::string text;
    if (!field(text, 4)) return;
    double course = typed_number(text);
    if (course == 9) course = 1;
    if (!(course >= 1 && course <= 9)) {
        report(kHelm);
        ALARM(sound_);
        pc.print(" 'INCORRECT COURSE DATA, SIR!' ");
        return;
    }
    std::string maximum = "8";
    if (device_[kWarp] < Fixed(2)) maximum = "4";
    if (device_[kWarp] < Fixed(0)) maximum = device_[kImpulse] < Fixed(0) ? "0.25" : "0.9";
    prompt(" Enter Power Factor (0-" + maximum + "): ");
    text.clear();
    if (!field(text, 4)) return;
    navigate(Fixed::from_double(course), typed_number(text));
}

// gx and gy are the start in quadrants, a sector being a tenth: quadrant 3, sector 5 is 3.4. dx
// and dy are sectors per flight step. From 3.4, course 2 at power 1 ends at 2.6929, rounded to
// 2.7, so dx is -0.7. The power is the divisor and must be above 0.
void Kravidon::step_vector(Fixed course, Fixed power, Fixed& dx, Fixed& dy, Fixed& gx, Fixed& gy) {
    gx = Fixed(qr_) + Fixed::from_raw(int64_t{sr_ - 1} * 1000);
    gy = Fixed(qc_) + Fixed::from_raw(int64_t{sc_ - 1} * 1000);
    const double angle = (course.to_double() - 1) * 45 * kDegreesToRadians;
    // The distances along each axis, to four decimals, then the end point to a tenth.
    const Fixed along_rows = Fixed::from_double(power.to_double() * std::cos(angle));
    const Fixed along_columns = Fixed::from_double(power.to_double() * std::sin(angle));
    const Fixed ex = one_decimal(gx - along_rows);
    const Fixed ey = one_decimal(gy + along_columns);
    // In thousandths, exactly: the whole part of (end - start) / power x 1000.
    auto per_power = [&power](Fixed end, Fixed start) {
        const int64_t num = (end - start).raw() * 1000, den = power.raw();
        int64_t q = num / den;
        if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
        return Fixed::from_raw(q * (Fixed::kScale / 1000));
    };
    dx = per_power(ex, gx);
    dy = per_power(ey, gy);
}

// Each engine limit works on the power left by the one before it, and the energy check comes after
// them all. Up to that check the order can still lapse; afterwards the Graxians fire and the move
// is counted.
void Kravidon::navigate(Fixed course_fixed, double power) {
    clear_rows(17, 25);
    if (!(power > 0)) return;
    report(kEngineer);
    if (power > 0.2) torpedo_bonus_ = 0;
    auto message = [this](const std::string& text) {
        tab_to(35);
        pc.print_line(text);
    };
    const bool warp_works = device_[kWarp] >= Fixed(0);
    const bool impulse_works = device_[kImpulse] >= Fixed(0);
    if (power > 8) {
        message("THE ENGINES WON'T TAKE WARP:" + number_item(power) + "!");
        effect('D');
        ticks(2);
        power = 7 + fraction(power);
    }
    if (warp_works && device_[kWarp] < Fixed(2) && power > 3) {
        message("WARP ENGINES NOT AT FULL CAPACITY!");
        // A power of 7.5 becomes 3.5; from above 3 up to 4 there is only the warning.
        if (power > 4) power = 3 + fraction(power);
    }
    if (warp_works) {
        if (power > 4) {
            message("ENGINES READY FOR MAXIMUM WARP!");
            tick();
        } else if (power >= 1) {
            message("WARP DRIVE ENGINES READY!");
            tick();
        }
    } else if (power >= 1) {
        effect('D');
        message("WARP DRIVE ENGINES ARE DAMAGED! ");
        ticks(2);
        // 2.6 falls to 0.6 for the impulse engines; a whole number falls to 0 and the order ends
        // below.
        power = fraction(power);
    }
    if (impulse_works && power > 0 && power < 1) {
        message("IMPULSE ENGINES READY CAPTAIN!");
        tick();
    }
    // A power of 1 or more here means working warp engines, since otherwise only a fraction was
    // left above. Thus 3.7 becomes 3.25.
    if (!impulse_works) {
        if (power > 0.25 && power < 1) {
            message("MAXIMUM IMPULSE POWER AVAILABLE:  0.25");
            power = 0.25;
        } else if (power >= 1) {
            power = std::floor(power) + 0.25;
        }
    }
    const Fixed p = Fixed::from_double(power);
    // Tested after the conversion to fixed point, because step_vector divides by this value.
    if (p <= Fixed(0)) {
        tick();
        return;
    }
    const std::string ptext = power_text(p);
    if (energy_ - 10 * p.to_double() < 0) {
        tab_to(35);
        pc.print_line(format_number("INSUFFICIENT ENERGY AVAILABLE FOR WARP #.##", p.to_double()));
        // Shields may cover the shortfall if shield control works: power 6 needs 60, so energy 40
        // with shields 20 will do. energy_accounting then draws on them.
        if (10 * p.to_double() <= energy_ + shields_ && device_[kShieldControl] >= Fixed(0)) {
            pc.print_line("  " + number_item(shields_) + "UNITS OF ENERGY DEPLOYED TO SHIELDS");
            if (warships_present()) ticks(2);
        } else {
            return;
        }
    }
    ticks(2);
    if (p < Fixed(1)) {
        tab_to(35);
        pc.print("IMPULSE ENGINES AT FACTOR" + ptext);
        effect('B');
    }
    deploy();
    graxians_fire();
    status_panel();

    Fixed dx, dy, gx, gy;
    step_vector(course_fixed, p, dx, dy, gx, gy);
    moves_ = basic::to16(moves_ + 1);
    // The ship's own cell is emptied first; otherwise a short step that stays within it would
    // count as a collision.
    set_cell(sr_, sc_, kEmptyCell);
    Fixed x(sr_), y(sc_);
    // Ten steps to a unit of power, with halves rounded to even: 0.25 gives 2 steps.
    const int steps = basic::round_even(p.to_double() * 10);
    int drawn_row = sr_ + 3, drawn_column = 3 * sc_ + 2;
    bool collision = false;
    for (int k = 1; k <= steps; ++k) {
        x += dx;
        y += dy;
        // One cell for the test, the drawing and the ship's new sector.
        const int tr = std::max(0, cell_of(x)), tc = cell_of(y);
        // Tested before the ship is moved, so after a collision sr_ and sc_ still hold the last
        // free sector and the blocked step adds no distance.
        if (test_cell(tr, tc) > kEmpty) {
            collision = true;
            break;
        }
        if (tr < 1 || tr > 10 || tc < 1 || tc > 10) {
            // This call does its own accounting and reports, so the steps after the loop must not
            // run as well.
            leave_quadrant(p, dx, dy, gx, gy, steps);
            return;
        }
        if (device_[kRadar] >= Fixed(0) && cell(tr, tc) == kEmptyCell) {
            pc.color(15, 1);
            print_at(drawn_row, drawn_column, kEmptyCell);
            drawn_row = tr + 3, drawn_column = 3 * tc + 2;
            print_at(drawn_row, drawn_column, kVindicatorCell);
        }
        tick();
        sr_ = static_cast<int16_t>(tr);
        sc_ = static_cast<int16_t>(tc);
        distance_ += Fixed(1);
    }
    if (collision) {
        clear_rows(17, 25);
        report("Library-Computer reports:  ");
        pc.print("WARP ENGINES SHUT DOWN");
        ALARM(sound_);
        pc.print_line(format_using(kPositionPicture, {sr_, sc_, qr_, qc_}));
        tab_to(35);
        pc.print("DUE TO BAD NAVIGATION");
        ticks(2);
        score_ = basic::to16(score_ - 50);
    }
    tick();
    energy_accounting();
    damage_report();
    place_vindicator();
    redisplay();
}

// Flies the course again on the scale of the galaxy, from the start point in gx and gy. These then
// keep the last position inside the galaxy, from which the new quadrant and sector are taken.
void Kravidon::leave_quadrant(Fixed power, Fixed dx, Fixed dy, Fixed gx, Fixed gy, int steps) {
    clear_map();
    clear_rows(19, 20);
    report(kEngineer);
    effect('B');
    tab_to(35);
    pc.print("VINDICATOR ");
    if (power >= Fixed(1))
        pc.print("AT WARP FACTOR" + power_text(power) + " SIR!");
    else
        pc.print("IMPULSE ENGINES AT" + power_text(power) + " SIR!");
    Fixed x = gx, y = gy;
    // From sectors to quadrants per step: -0.7 becomes -0.07. Whole thousandths divided by ten
    // still fit the four decimals, so nothing is lost.
    const Fixed ddx = Fixed::from_raw(dx.raw() / 10), ddy = Fixed::from_raw(dy.raw() / 10);
    bool perimeter = false;
    for (int k = 1; k <= steps; ++k) {
        x += ddx;
        y += ddy;
        if (x < Fixed(1) || x > Fixed(9) || y < Fixed(1) || y > Fixed(9)) {
            perimeter = true;
            break;
        }
        gx = one_decimal(x);
        gy = one_decimal(y);
        distance_ += Fixed(1);
        // Steps 3, 7, 11 and so on call tick, the others add an hour here: 8 hours in a flight of
        // 10 steps.
        if (k % 4 == 3)
            tick();
        else
            hour_ = basic::to16(hour_ + 1);
    }
    tick();
    // Rounding to tenths can turn 8.96 into 9.0, which would be quadrant 9. The upper bound 8.9 is
    // quadrant 8, sector 10.
    const Fixed lowest(1), highest = Fixed::from_raw(89000);
    gx = std::clamp(gx, lowest, highest);
    gy = std::clamp(gy, lowest, highest);
    qr_ = static_cast<int16_t>(whole(gx));
    qc_ = static_cast<int16_t>(whole(gy));
    // Sectors count from 1: 3.4 gives 4 + 1.0175 = 5.0175, sector 5. As gx and gy are in tenths,
    // the 0.0175 never reaches the next sector.
    const Fixed nudge = Fixed::from_raw(175) + Fixed(1);
    sr_ = static_cast<int16_t>(whole(Fixed::from_raw((gx - Fixed(qr_)).raw() * 10) + nudge));
    sc_ = static_cast<int16_t>(whole(Fixed::from_raw((gy - Fixed(qc_)).raw() * 10) + nudge));
    if (perimeter) {
        energy_ = basic::to16(energy_ - 20);
        clear_rows(17, 25);
        BEEPS(sound_, in(3.0f));
        report(kSpacewing);
        pc.locate(21, 1, 0);
        effect('B');
        effect('S');
        pc.print_line("  PERMISSION TO ATTEMPT CROSSING OF QUADRANT PERIMETER");
        pc.print_line("  IS HEREBY *DENIED*.    SHUT DOWN YOUR ENGINES!");
        ticks(3);
        BEEPS(sound_, in(3.0f));
        score_ = basic::to16(score_ - 50);
        print_at(24, 1, "Chief Engineer Brody Reports:  WARP ENGINES SHUT DOWN!");
        ticks(3);
        prompt(kAcknowledge);
        effect('S');
        wait_key();
        clear_rows(17, 25);
        report(kHelm);
        pc.print("VINDICATOR" + format_using(kPositionPicture, {sr_, sc_, qr_, qc_}));
        ticks(2);
    }
    energy_accounting();
    damage_report();
    enter_quadrant();
}

void Kravidon::energy_accounting() {
    draw();
    // With r3 at 2 the divisor is 60: a distance of 30 gives 0.5, while 10 gives about 0.17 and is
    // raised to 0.25.
    repair_step_ = distance_ / Fixed((d_.r3 + 4) * 10);
    if (repair_step_ < Fixed::from_raw(2500)) repair_step_ = Fixed::from_raw(2500);
    // One unit per step, with halves to even: after 10 steps 3000 becomes 2990, but 2999 becomes
    // 2988.
    energy_ = basic::to16(basic::round_even(energy_ - distance_.to_double() - 0.5));
    if (energy_ < 0) {
        clear_rows(17, 25);
        effect('D');
        report(kShieldPrefix);
        pc.print("SHIELD ENERGY USED TO COMPLETE THE MANEUVER");
        // energy_ is negative here, so adding it takes the shortfall from the shields, plus 5
        // more: shields 200 and energy -12 leave 183.
        shields_ = basic::to16(basic::round_even(shields_ + energy_ - 5.0));
        energy_ = 0;
    }
    tick();
    // The flights only add to distance_, so without this the next move would pay for this one
    // again.
    distance_ = Fixed(0);
}

void Kravidon::wait_key() {
    std::string key;
    int16_t code = 0, upper = 0, digit = 0;
    do {
        GETKEY(key, code, upper, digit);
    } while (code == 0);
}

}  // namespace gamepack
