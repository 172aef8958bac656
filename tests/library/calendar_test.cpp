// Calendar, clock and pacing: date styles, the pacing of ticks, the clock display,
// weekdays (against GNU date for every day the two-digit years cover), month names,
// the system version and the bits of a number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/library_fixture.h"

namespace gamepack {
namespace {

using testing::LibraryOnMachine;

// Runs the library's date, clock and pacing routines on a simulated machine whose date and time of
// day a test can choose, so those results do not hang on the real clock. A test fills variables
// with entry values, passes them in, and reads back what was changed or left alone. Elapsed time
// is the machine's own, and the pacing and clock routines depend on their previous call, so the
// order of calls within a test matters. Weekdays are also compared with the system's date command;
// that test is skipped when the command fails.
constexpr int64_t kNoonUs = 12LL * 3600 * 1'000'000;

TEST(DateText, Styles) {
    struct Case {
        CivilDate date;
        int16_t style;
        std::string text;
    } cases[] = {
        {{1990, 3, 5}, 6, "030590"},       {{1990, 3, 5}, 7, "05MAR90"},
        {{1990, 3, 5}, 8, "03/05/90"},     {{1990, 12, 31}, 7, "31DEC90"},
        {{1990, 12, 31}, 5, "12-31-1990"}, {{2001, 1, 9}, 7, "09JAN01"},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m(LibraryVariant::kRollgrid, {}, kNoonUs, c.date);
        std::string text = "old";
        int16_t style = c.style;
        m.lib.DATETEXT(text, style);
        EXPECT_EQ(text, c.text) << "style " << c.style;
    }
}

TEST(Pace, ShowsTheIntervalAndHoldsEachTick) {
    LibraryOnMachine m;
    int16_t width = 80, flag = 1;
    // Raw units are ten-thousandths of a second, so 3000 is 0.3 s, displayed as 0.300.
    Fixed interval = Fixed::from_raw(3000);
    m.t.pc.locate(5, 5, 1);
    m.lib.PACE(width, interval, flag);  // the first call only sets the mark
    EXPECT_EQ(m.at(25, 70, 8), "[ 0.300]");
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m.seconds(), 0);
    EXPECT_EQ(m.t.pc.cursor().row, 5);
    EXPECT_EQ(m.t.pc.cursor().column, 5);
    EXPECT_FALSE(m.t.pc.cursor().visible);  // hidden for the display, and left so

    m.lib.PACE(width, interval, flag);
    EXPECT_NEAR(m.seconds(), 0.3, 1e-6);
    EXPECT_EQ(flag, -300);  // one early reading per millisecond idled

    // Work that takes longer than the interval: no wait at all.
    m.t.pc.wait_s(0.5);
    // The last tick ended at 0.3 s and the work took 0.5 s, longer than the interval, so the total
    // is 0.8 s with nothing added.
    m.lib.PACE(width, interval, flag);
    EXPECT_NEAR(m.seconds(), 0.8, 1e-6);
    EXPECT_EQ(flag, 0);

    // A long idle is counted down to -999 at most.
    interval = Fixed(2);
    // The wait runs from 0.8 to 2.8 s; its 2000 idle milliseconds would count down to -2000
    // without the limit.
    m.lib.PACE(width, interval, flag);
    EXPECT_NEAR(m.seconds(), 2.8, 1e-6);
    EXPECT_EQ(flag, -999);
}

TEST(Pace, FortyColumnsAndMidnight) {
    LibraryOnMachine m(LibraryVariant::kRollgrid, {}, 86'399'500'000);
    m.t.pc.set_width(40);
    int16_t width = 40, flag = 0;
    Fixed zero;
    // This sets the mark at 86,399.5 s of the day's 86,400, half a second before midnight, so the
    // one-second tick that follows meets the wrap after 0.5 s.
    m.lib.PACE(width, zero, flag);
    Fixed interval = Fixed(1);
    flag = 2;
    m.lib.PACE(width, interval, flag);
    EXPECT_EQ(m.at(24, 32, 8), "[ 1.000]");
    EXPECT_NEAR(m.seconds(), 0.5, 1e-6);  // the tick ended when the timer wrapped
}

TEST(Clock, ShowsTheTimeOncePerSecond) {
    LibraryOnMachine m(LibraryVariant::kRollgrid, {}, (13 * 3600 + 5 * 60 + 9) * 1'000'000LL);
    int16_t row = 1, column = 0;
    float scheme = 1;
    m.t.pc.locate(10, 10, 0);
    m.lib.CLOCK(row, column, scheme);
    EXPECT_EQ(column, 61);
    EXPECT_EQ(m.at(1, 61, 8), "13:05:09");
    EXPECT_EQ(m.t.pc.cell(1, 61).bg, 1);
    EXPECT_EQ(m.t.pc.cursor().row, 10);
    EXPECT_TRUE(m.t.pc.cursor().visible);
    // The two letters overwrite the hour as a marker. They survive the call 0.5 s later, still in
    // second 09, and are gone after 1.1 s, when the clock has reached 13:05:10.
    m.t.pc.locate(1, 61);
    m.t.pc.print("xx");
    m.t.pc.wait_s(0.5);
    m.lib.CLOCK(row, column, scheme);
    EXPECT_EQ(m.at(1, 61, 2), "xx");  // same second: not redrawn
    m.t.pc.wait_s(0.6);
    m.lib.CLOCK(row, column, scheme);
    EXPECT_EQ(m.at(1, 61, 8), "13:05:10");
}

TEST(Weekday, StylesAndTheDayCount) {
    struct Case {
        std::string date;
        int16_t style;
        std::string day;
        // The count is the day of the year plus an offset for the year, and its remainder by 7
        // runs from Monday as 0. For 03-05-90 it is 31 + 28 + 5 + 6 = 70, remainder 0; 02-29-68
        // gives 60 + 6 = 66, remainder 3, Thursday; 12-31-99 gives 365 + 3 = 368, remainder 4,
        // Friday.
        int16_t count;
    } cases[] = {
        {"03-05-90", 2, "Monday", 70},   {"03-05-90", 1, "MON", 70},
        {"03-05-1990", 0, "MONDAY", 70}, {"03-05-1990", 3, "Mon", 70},
        {"01-01-68", 2, "Monday", 7},    {"02-29-68", 2, "Thursday", 66},
        {"12-31-99", 2, "Friday", 368},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m;
        std::string date = c.date, day;
        int16_t count = 0, style = c.style;
        m.lib.WEEKDAY(date, day, count, style);
        EXPECT_EQ(day, c.day) << c.date;
        EXPECT_EQ(count, c.count) << c.date;
    }
    // An empty date is today's; the text is handed back filled in.
    LibraryOnMachine m(LibraryVariant::kRollgrid, {}, kNoonUs, {1990, 1, 3});
    std::string date, day;
    int16_t count = 0, style = 2;
    m.lib.WEEKDAY(date, day, count, style);
    EXPECT_EQ(date, "01-03-1990");
    EXPECT_EQ(day, "Wednesday");
    // A month outside the calendar names nothing.
    date = "13-01-90", day = "same";
    m.lib.WEEKDAY(date, day, count, style);
    EXPECT_EQ(day, "same");
}

TEST(Weekday, AgreesWithGnuDateFrom1968To1999) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("weekday_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "dates", out = dir / "days";
    std::vector<CivilDate> dates;
    {
        // The stream closes at the end of this block, which flushes the dates to disk before the
        // command reads them.
        std::ofstream f(in);
        for (int64_t d = days_from_civil({1968, 1, 1}); d <= days_from_civil({1999, 12, 31}); ++d) {
            const CivilDate c = civil_from_days(d);
            dates.push_back(c);
            char line[16];
            std::snprintf(line, sizeof line, "%04d-%02d-%02d", c.year, c.month, c.day);
            f << line << '\n';
        }
    }
    const std::string command =
        "LC_ALL=C date -f '" + in.string() + "' +%u > '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "GNU date is not available";
    std::ifstream f(out);
    // The command's %u numbers the days from 1 for Monday to 7 for Sunday, so entry 0 is only a
    // filler.
    static const char* names[] = {"",         "Monday", "Tuesday",  "Wednesday",
                                  "Thursday", "Friday", "Saturday", "Sunday"};
    LibraryOnMachine m;
    int checked = 0;
    for (const CivilDate& c : dates) {
        int iso = 0;
        // Answers come one per line in the order the dates were written, so both are read in step;
        // too few answers stop the test.
        ASSERT_TRUE(f >> iso);
        char short_form[16], long_form[16];
        std::snprintf(short_form, sizeof short_form, "%02d-%02d-%02d", c.month, c.day,
                      c.year % 100);
        std::snprintf(long_form, sizeof long_form, "%02d-%02d-%04d", c.month, c.day, c.year);
        for (const char* form : {short_form, long_form}) {
            std::string date = form, day;
            int16_t count = 0, style = 2;
            m.lib.WEEKDAY(date, day, count, style);
            ASSERT_EQ(day, names[iso]) << form;
            ++checked;
        }
    }
    // 32 years of 365 days and 8 leap days make 11688.
    EXPECT_EQ(checked, 2 * 11688);  // every day of the 32 years, in both forms
    fs::remove_all(dir);
}

TEST(MonthName, LooksUpNamesAndDays) {
    struct Case {
        // Month 0 asks for a lookup by name, in full or by three letters and in either case;
        // another number asks for that month's name, and 13 finds none.
        int16_t month;
        std::string name;
        int16_t year;
        int16_t month_out;
        std::string name_out;
        int16_t days;
    } cases[] = {
        {0, "feb", 1992, 2, "February", 29},
        {0, "FEBRUARY", 1990, 2, "February", 28},
        {0, "Jan", 1990, 1, "January", 31},
        {0, "december", 1990, 12, "December", 31},
        {2, "", 1908, 2, "February", 29},
        {2, "", 1900, 2, "February", 29},
        {4, "", 1990, 4, "April", 30},
        {0, "xyz", 1990, 0, "xyz", -1},
        {0, "", 1990, 0, "", -1},
        {13, "keep", 1990, 13, "keep", -1},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m;
        int16_t month = c.month, days = -1, year = c.year;
        std::string name = c.name;
        m.lib.MONTHNAME(month, name, days, year);
        EXPECT_EQ(month, c.month_out) << c.name << " " << c.month;
        EXPECT_EQ(name, c.name_out) << c.name << " " << c.month;
        EXPECT_EQ(days, c.days) << c.name << " " << c.month;
    }
}

TEST(GetBinary, BitsFromLowestToSign) {
    LibraryOnMachine m;
    struct Case {
        int16_t value;
        // Positions count from 1, so position i has the weight 2^(i-1): 0x4001 is 2^14 + 1 and
        // sets 15 and 1.
        std::vector<int> set;
    } cases[] = {{-1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
                 {5, {1, 3}},
                 {0, {}},
                 {-32768, {16}},
                 {0x4001, {1, 15}}};
    for (const auto& c : cases) {
        std::array<int16_t, 17> bits;
        // A 7 left in 1 to 16 would show an element that was not written; element 0 is outside
        // that range and must keep its 7.
        bits.fill(7);
        int16_t value = c.value;
        m.lib.GETBINARY(value, bits);
        EXPECT_EQ(bits[0], 7);
        for (int i = 1; i <= 16; ++i) {
            const bool want = std::find(c.set.begin(), c.set.end(), i) != c.set.end();
            EXPECT_EQ(bits[i], want ? 1 : 0) << "value " << c.value << " bit " << i;
        }
    }
    int16_t major = 0, minor = 0;
    m.lib.DOSVERSION(major, minor);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 3);
}

}  // namespace
}  // namespace gamepack
