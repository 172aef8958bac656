// Calendar, clock and pacing: the date in a few styles, the pacing of game ticks, the
// time of day on screen, weekday and month names, the system version and the bits of
// a 16-bit number.
#include <array>
#include <cmath>

#include "console/numfmt.h"
#include "library.h"
#include "modules/basic.h"

namespace gamepack {

namespace {

constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr std::string_view kMonthsLookup = "xxJANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr std::array<std::string_view, 7> kDayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<int, 12> kMonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<int, 12> kDaysBefore{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The version this machine reports: DOS 3.30 (minor number in the high byte).
constexpr int kVersionWord = 3 | (30 << 8);

long long floor_div(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

void Library::DATETEXT(std::string& date, int16_t& style) {
    const std::string today = pc.date();  // MM-DD-YYYY
    const std::string month = today.substr(0, 2), day = today.substr(3, 2),
                      year = today.substr(8, 2);
    switch (style) {
        case 6:
            date = month + day + year;
            break;
        case 7: {
            const int m = std::stoi(month);
            date = day + std::string(kMonths.substr(static_cast<size_t>(m - 1) * 3, 3)) + year;
            break;
        }
        case 8:
            date = month + "/" + day + "/" + year;
            break;
        default:
            date = today;
            break;
    }
}

void Library::PACE(int16_t& width, Fixed& interval, int16_t& flag) {
    if (flag > 0) {
        const Cursor saved = pc.cursor();
        if (width == 40)
            pc.locate(24, 32, 0);
        else
            pc.locate(25, 70, 0);
        pc.print(format_number("[##.###]", interval.to_double()));
        // Back to its place; the display of the interval leaves the cursor hidden.
        pc.locate(saved.row, saved.column);
    }
    flag = 0;
    int64_t early = 0;
    pace_mark_ = wait_timer_distance(pace_mark_, interval, early);
    flag = static_cast<int16_t>(-std::min<int64_t>(early, 999));
}

void Library::CLOCK(int16_t& row, int16_t& column, float& scheme) {
    if (column == 0) column = 61;
    // Redrawn once per second: when the timer has passed the mark, or has fallen
    // below the second before it (the wrap at midnight).
    const double now = pc.timer();
    if (!(now >= clock_mark_ || now < clock_mark_ - 1)) return;
    const Cursor saved = pc.cursor();
    pc.locate(std::nullopt, std::nullopt, 0);
    set_scheme(scheme);
    pc.locate(row, column, 0);
    pc.print(pc.time());
    pc.locate(saved.row, saved.column, 1);
    clock_mark_ = std::floor(now) + 1;
}

void Library::WEEKDAY(std::string& date, std::string& day, int16_t& count, int16_t& style) {
    if (date.empty()) date = pc.date();
    const int month = basic::round_even(basic::val(basic::mid(date, 1, 2)));
    const int dom = basic::round_even(basic::val(basic::mid(date, 4, 2)));
    const int year = basic::round_even(basic::val(basic::right(date, 2)));
    // A month outside the calendar has no days before it to count: nothing to name.
    if (month < 1 || month > 12) return;
    long long n = kDaysBefore[month - 1] + dom;
    if (month > 2 && (year - 68) % 4 == 0) ++n;
    const long long t = (year - 68) * 365LL + floor_div(year - 69, 4);
    n += t - 7 * floor_div(t, 7);
    count = basic::to16(n);
    const std::string_view name = kDayNames[static_cast<size_t>(n - 7 * floor_div(n, 7))];
    std::string text(style == 1 || style == 3 ? name.substr(0, 3) : name);
    if (style == 0 || style == 1) text = basic::upper(text);
    day = text;
}

void Library::MONTHNAME(int16_t& month, std::string& name, int16_t& days, int16_t& year) {
    if (month == 0) {
        const std::string key = basic::upper(basic::mid(name, 1, 3));
        const size_t at = std::string_view(kMonthsLookup).find(key);
        month = at == std::string::npos
                    ? 0
                    : static_cast<int16_t>(basic::round_even(static_cast<double>(at + 1) / 3));
    }
    if (month < 1 || month > 12) return;
    name = std::string(kMonthNames[static_cast<size_t>(month - 1)]);
    days = static_cast<int16_t>(kMonthDays[static_cast<size_t>(month - 1)]);
    if (month == 2 && (year - 1908) % 4 == 0) days = 29;
}

void Library::DOSVERSION(int16_t& major, int16_t& minor) {
    major = static_cast<int16_t>(kVersionWord & 0x7F);
    minor = static_cast<int16_t>(kVersionWord / 2048);
}

void Library::GETBINARY(int16_t& value, std::array<int16_t, 17>& bits) {
    const auto word = static_cast<uint16_t>(value);
    for (int i = 1; i <= 16; ++i) bits[i] = (word >> (i - 1)) & 1;
}

}  // namespace gamepack
