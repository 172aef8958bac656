// Order C, the library computer: the galactic record, the status report, torpedo
// guidance, starbase navigation and the direction/distance calculator, which can pass
// its result to the navigator. And the self-destruct sequence.
#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

namespace kravidon {

// Places both points on one scale where a sector is a tenth of a quadrant, so range is in
// quadrants: sector 9 of quadrant 2 is 2.9, and sector 1 of quadrant 3 is 3.1, a distance of 0.2.
// Rows grow downwards. The course starts at 1 for straight up and gains 1 for every 45 degrees
// clockwise, so right is 3, down 5 and left 7.
void direction_distance(int from_quadrant_row, int from_quadrant_column, int from_row,
                        int from_column, int to_quadrant_row, int to_quadrant_column, int to_row,
                        int to_column, double& course, double& range) {
    const double dr = (to_row / 10.0 + to_quadrant_row) - (from_row / 10.0 + from_quadrant_row);
    const double dc =
        (to_column / 10.0 + to_quadrant_column) - (from_column / 10.0 + from_quadrant_column);
    range = std::sqrt(dr * dr + dc * dc);
    // The base is the axis direction for the sign of dc, and the arctangent turns away from it.
    // Equal positive dr and dc give 90 + 45 degrees, course 4. When dc is 0 the offset is skipped
    // to avoid a division by zero; two identical points give course 1 and range 0.
    const double base = dc > 0 ? 90 : dc < 0 ? 270 : dr > 0 ? 180 : 0;
    const double offset = dc == 0 ? 0 : std::atan(dr / dc) * 57.2958;
    course = (offset + base) / 45 + 1;
}

}  // namespace kravidon

// Measures from the ship's own position and leaves the result in course_ and power_, where
// galactic_record_display and calculator pick it up.
void Kravidon::direction_to(int quadrant_row, int quadrant_column, int row, int column) {
    double course = 0, range = 0;
    direction_distance(qr_, qc_, sr_, sc_, quadrant_row, quadrant_column, row, column, course,
                       range);
    course_ = Fixed::from_double(course);
    power_ = Fixed::from_double(range);
    tick();
    // With the calculator in front the result goes to its fixed row; otherwise it follows at the
    // cursor, which the caller must have placed. The third value is the fraction of the range, 0.3
    // for 2.3.
    if (screen_front_ == 7) {
        print_at(15, 1,
                 format_using(data_.templates[35], {course, range, range - std::floor(range)}));
    } else {
        pc.print(format_using(kCoursePicture, {course, range}));
    }
}

void Kravidon::order_computer() {
    // A negative device value means the computer is out of order, and the order ends with a
    // notice.
    if (device_[kComputer] < Fixed(0)) {
        effect('B');
        notice(13, "   COMPUTER DISABLED");
        tick();
        return;
    }
    // A recognised command returns when it is done; an unknown key shows the list of functions and
    // asks again.
    for (;;) {
        clear_rows(17, 25);
        pc.color(0, 7);
        print_at(25, 1, padded(data_.prompt2, 80));
        set_scheme(0);
        prompt("Computer active and awaiting command: ");
        std::string key;
        int16_t code = 0, upper = keycode::kNoKeyUpper, digit = 0;
        KEYFROM(key, code, upper, digit);
        // Enter hands back the letter typed before it: the key code decides first.
        if (code == keycode::kEnter || code == keycode::kEsc) return;
        // Codes up to Esc or above 255 become 0, which matches no command and so brings up the
        // list.
        const char command = code > keycode::kEsc && code <= 255 ? static_cast<char>(upper) : 0;
        switch (command) {
            case 'G':
                galactic_record_display();
                return;
            case 'M':
                status_report();
                order_damage(true);
                return;
            case 'T':
                torpedo_guidance();
                return;
            case 'S':
                sensor_report();
                return;
            case 'D':
                // The record is drawn first because the calculator writes its result into row 15
                // of that display.
                galactic_record_display();
                calculator();
                return;
            case 'X':
                return;
            default:
                functions_box();
                break;
        }
    }
}

// Three headings fill rows 5 to 7 and names 21 to 25 fill rows 8 to 12, so the bottom edge at row
// 13 has to move if the list grows.
void Kravidon::functions_box() {
    screen_front_ = 5;
    pc.color(0, 7);
    const std::string& box = shared.BOXDOUBLE;
    const std::string horizontal(34, box[1]);
    print_at(4, 2, box.substr(0, 1) + horizontal + box.substr(2, 1));
    const std::array<std::string, 3> heads{"      FUNCTIONS AVAILABLE",
                                           "     FROM LIBRARY-COMPUTER", " "};
    for (int i = 0; i < 3; ++i) print_at(5 + i, 2, format_using(kFunctionsPicture, {heads[i]}));
    for (int i = 21; i <= 25; ++i)
        print_at(i - 13, 2, format_using(kFunctionsPicture, {kNames[i]}));
    print_at(13, 2, box.substr(8, 1) + horizontal + box.substr(10, 1));
    set_scheme(0);
}

void Kravidon::galactic_record_display() {
    status_panel();
    set_scheme(0);
    auto part = [this](int n, size_t width) {
        std::string text = data_.templates[n];
        // Pads a short template with blanks and cuts a long one, so each row covers exactly 52
        // columns of what stood there before.
        text.resize(width, ' ');
        return text;
    };
    print_at(1, 1, part(21, 52));
    print_at(2, 1, format_using(part(22, 52), {qr_, qc_}));
    for (int n = 23; n <= 36; ++n) {
        print_at(n - 20, 1, part(n, 52));
        // Rows 12 to 16 are also cleared beyond the template.
        if (n - 20 >= 12) CLEARTOCOL(shared.SCREENWIDTH, in(0.0f));
    }
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 8; ++j) {
            // The ship's own quadrant is shown in reversed colours. Cells occupy rows 6 to 13 and
            // start at columns 5, 11 and so on up to 47.
            if (i == qr_ && j == qc_)
                pc.color(0, 7);
            else
                set_scheme(0);
            print_at(i + 5, 6 * j - 1, " " + record_[i][j] + " ");
        }
    }
    set_scheme(0);
    const double power = power_.to_double();
    // Template 35 was already printed unfilled by the loop above; this second printing puts in the
    // course and power currently stored.
    print_at(15, 1,
             format_using(part(35, 52), {course_.to_double(), power, power - std::floor(power)}));
    screen_front_ = 0;
}

void Kravidon::status_report() {
    screen_front_ = 6;
    pc.cls();
    pc.color(15, 0);
    const std::string& box = shared.BOXSINGLE;
    const std::string horizontal(58, box[1]);
    print_at(3, 10, box.substr(0, 1) + horizontal + box.substr(2, 1));
    for (int r = 4; r <= 14; ++r) {
        print_at(r, 10, box.substr(3, 1));
        print_at(r, 69, box.substr(7, 1));
    }
    print_at(15, 10, box.substr(8, 1) + horizontal + box.substr(10, 1));
    print_at(5, 35, "STATUS REPORT");
    pc.color(7, 0);
    print_at(7, 14,
             "There are" + number_item(grax_total_) + "Graxian" + (grax_total_ != 1 ? "s" : "") +
                 " left.");
    // Both dates are reduced to whole days before subtracting. The plural endings test for
    // anything but 1, so 0 also reads as a plural.
    const int n = stardate_day(deadline_) - stardate_day(stardate_);
    print_at(9, 14,
             "YOUR MISSION MUST BE COMPLETED IN" + number_item(n) + "STARDATE" +
                 (n != 1 ? "S" : "") + ".");
    print_at(11, 14,
             "The Concordium is maintaining" + number_item(base_initial_) + "Starbase" +
                 (base_initial_ != 1 ? "s" : ""));
    print_at(12, 14, "in these Quadrants of the Galaxy.");
    set_scheme(2);
    std::string key;
    PRESSKEY(key, in(int16_t{25}), shared.SCREENWIDTH);
    set_scheme(0);
    // The best score must be brought up to date before TOPTEN receives it.
    if (score_ > best_) best_ = score_;
    std::string title = "KRAVIDON";
    TOPTEN(title, name_, delay_, score_, best_, in(8.0f), in(9.0f));
}

// Without warships present the sensor report takes its place. Otherwise each slot with energy left
// gets its own line, at row 21, 23 or 25 according to its number.
void Kravidon::torpedo_guidance() {
    if (!warships_present()) {
        sensor_report();
        return;
    }
    for (int i = 1; i <= 3; ++i) {
        if (slots_[i].energy <= 0) continue;
        pc.locate(2 * i + 19, 1, 0);
        pc.print("VINDICATOR TO GRAXIAN:");
        // Source and target share the quadrant, so the range is in tenths: three sectors straight
        // across read as 0.3.
        direction_to(qr_, qc_, slots_[i].row, slots_[i].column);
        pc.color(12, 2);
        print_at(5, 44, cell(slots_[i].row, slots_[i].column));
        set_scheme(0);
    }
}

void Kravidon::calculator() {
    // Set before direction_to is called, since that method chooses its output format by this
    // value.
    screen_front_ = 7;
    pc.locate(25, 1, 0);
    CLEARTOCOL(shared.SCREENWIDTH, in(0.0f));
    prompt("<  DIRECTION/DISTANCE CALCULATOR ACTIVE >     <Press <ENTER> if no change>");
    report("Enter (X / Y) Quadrant Coordinates: ");
    pc.locate(std::nullopt, std::nullopt, 1);
    // Two digits, row then column; Enter before any digit keeps the current values.
    auto read_pair = [this](int highest, int current_row, int current_column, int& row,
                            int& column) {
        // Zero marks a number not yet entered, which works because the digit 0 is not accepted.
        row = column = 0;
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        while (column == 0) {
            GETKEY(key, code, upper, digit);
            if (code == keycode::kEnter && row == 0) {
                // Giving column a value is what ends the loop. Once a row digit has been typed,
                // Enter is ignored until the column follows.
                row = current_row, column = current_column;
                pc.print_line(std::to_string(row) + "/" + std::to_string(column));
            } else if (code >= '1' && code <= '0' + highest) {
                if (row == 0) {
                    // The first digit is the row and the second the column: 3 and then 7 shows as
                    // 3/7.
                    row = code - '0';
                    pc.print(key + "/");
                } else {
                    column = code - '0';
                    pc.print_line(key);
                }
            }
        }
    };
    int tq_r = 0, tq_c = 0, ts_r = 0, ts_c = 0;
    // Quadrants run to 8 but sectors to 9, hence the different limits of the two calls.
    read_pair(8, qr_, qc_, tq_r, tq_c);
    pc.locate(21, 1, 1);
    pc.print("ENTER (X / Y)   Sector Coordinates: ");
    read_pair(9, sr_, sc_, ts_r, ts_c);
    pc.locate(std::nullopt, std::nullopt, 0);
    direction_to(tq_r, tq_c, ts_r, ts_c);
    clear_rows(17, 18);
    prompt("Pass coordinates to Navigator");
    std::string answer = "Y";
    int16_t upper = 0, code = 0;
    YESNO(answer, upper, code);
    clear_rows(17, 25);
    // Enter accepts whatever the answer holds, Esc always declines, and otherwise the answer must
    // be Y.
    const bool yes = code == keycode::kEnter || (code != keycode::kEsc && answer == "Y");
    if (yes) navigate(course_, power_.to_double());
}

// Returns true if the player cancels with N and false once the count has run out. The normal
// screen is restored here only on cancelling, so after false the caller still has the countdown
// screen.
bool Kravidon::self_destruct(int origin) {
    origin_ = static_cast<int16_t>(origin);
    pc.color(7, 0);
    pc.cls();
    // A MONO display keeps 80 columns and others switch to 40; SCREENWIDTH must follow, because
    // other screen routines are given it as the line width.
    const int width = shared.DISPLAYKIND == "MONO" ? 80 : 40;
    pc.set_width(width);
    shared.SCREENWIDTH = static_cast<int16_t>(width);
    if (shared.DISPLAYKIND == "EGA") {
        int16_t mode = 4, row = 1, column = 1;
        SETPALETTE(mode, palette_, row, column);
    }
    set_scheme(0);
    pc.cls();
    pc.color(0, 7);
    print_at(3, 10, " <SELF-DESTRUCT> ");
    print_at(5, 9, " SEQUENCE ACTIVATED ");
    print_at(9, 8, " YOU HAVE 10 SECONDS  ");
    print_at(11, 10, " CONTINUE (Y/N)! ");
    // Runs from 10 down to 0, eleven passes, with one sound and one key read in each.
    for (int n = 10; n >= 0; --n) {
        print_at(13, 15, format_number("  <##>  ", n));
        effect('X');
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        GETKEY(key, code, upper, digit);
        if (code == keycode::kEsc) farewell();
        if (code == 'N' || code == 'n') {
            reset_screen();
            return true;
        }
    }
    return false;
}

}  // namespace gamepack
