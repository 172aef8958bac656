// Order S: energy between the main store and the deflector shields.
#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

void Kravidon::order_shields() {
    clear_rows(17, 25);
    if (device_[kShieldControl] < Fixed(0)) {
        report(kShieldPrefix);
        pc.print("SHIELD CONTROL INOPERABLE!");
        return;
    }
    if (docked_) {
        redisplay();
        return;
    }
    // Both stores count as one pool, and the order only divides it anew. With 2000 in energy_ and
    // 500 in shields_, a request for 800 leaves 1700 and 800.
    const int available = energy_ + shields_;
    print_at(18, 51, format_using(kAvailablePicture, {"ENERGY AVAILABLE", available}));
    prompt("Number of Units to Shields:  ");
    // The field starts with the present setting, so an entry handed back unaltered ends in the
    // unchanged branch below.
    std::string text = std::to_string(shields_);
    if (!field(text, 4)) return;
    const double request = typed_number(text);
    ticks(2);
    clear_rows(17, 25);
    report("Deflector Control Room reports:  ");
    // Anything below 1 counts as no change, so this order can't bring the shields down to 0.
    if (request < 1 || request == shields_) {
        pc.print("SHIELDS UNCHANGED");
        redisplay();
        return;
    }
    if (request >= available) {
        clear_rows(17, 25);
        pc.color(14, 0);
        print_at(22, 1, "Captain " + name_ + "!  This is not the CONCORDIUM TREASURY!");
        return;
    }
    // This only warns; the transfer still goes through. With 2500 available, 2301 brings the
    // warning and 2300 does not.
    if (request > available - 200) {
        pc.print_line("SHIELD SETTING LEAVES ");
        pc.print_line("INSUFFICIENT ENERGY FOR WARP DRIVE!");
        pc.newline();
    }
    const int shields = basic::round_even(request);
    energy_ = basic::to16(available - shields);
    shields_ = basic::to16(shields);
    pc.print("SHIELD NOW AT" + number_item(shields_) + "UNITS PER YOUR COMMAND");
    ticks(2);
    update_condition();
    redisplay();
}

}  // namespace gamepack
