// The rules of Kravidon that stand on their own: the draw set, stardates, cell codes,
// condition, typed numbers, direction and distance, hits, the rating and volunteers.
#include <gtest/gtest.h>

#include <map>

#include "game_fixture.h"

namespace gamepack::kravidon_test {
namespace {

using namespace kravidon;

// The checked shape is that of rounding a uniform number to the nearest whole one with the bottom
// half step cut off. For R3 (1 to 3) the shares are 1/5, 2/5 and 2/5. The fixed seed makes the
// counts the same on each run, so the tolerances cannot fail by chance from one run to the next.
TEST(KravidonDrawSet, RangesWithTheLowestValueAtHalfWeight) {
    Game g;
    g.k.pc.random().seed(7);
    struct Range {
        const char* name;
        // A pointer to the member, so that one loop can read each field of the same draw set by
        // its table entry.
        int16_t Kravidon::DrawSet::*value;
        int low, high;
    } ranges[] = {
        {"R2", &Kravidon::DrawSet::r2, 0, 2},       {"R3", &Kravidon::DrawSet::r3, 1, 3},
        {"R8", &Kravidon::DrawSet::r8, 1, 8},       {"R10", &Kravidon::DrawSet::r10, 1, 10},
        {"R11", &Kravidon::DrawSet::r11, 0, 10},    {"R12", &Kravidon::DrawSet::r12, 0, 12},
        {"R20", &Kravidon::DrawSet::r20, 0, 20},    {"R59", &Kravidon::DrawSet::r59, 0, 59},
        {"R100", &Kravidon::DrawSet::r100, 0, 100},
    };
    constexpr int kDraws = 200000;
    std::map<std::string, std::map<int, int>> seen;
    for (int i = 0; i < kDraws; ++i) {
        g.k.draw();
        for (const Range& r : ranges) ++seen[r.name][g.k.d_.*r.value];
    }
    for (const Range& r : ranges) {
        const auto& counts = seen[r.name];
        // The map keeps its keys sorted, so its first and last keys are the lowest and highest
        // values drawn. With the size check below, no value in between can be absent. These stop
        // the test on failure because counts.at() would throw for a value that never came.
        ASSERT_EQ(counts.begin()->first, r.low) << r.name;
        ASSERT_EQ(counts.rbegin()->first, r.high) << r.name;
        ASSERT_EQ(static_cast<int>(counts.size()), r.high - r.low + 1) << r.name;
        // With n = high - low, the lowest value has weight 1 and the n others weight 2, which adds
        // up to 2n + 1. For R100 that is 1/201, about 995 of the 200000 draws, and the tolerance
        // of a tenth allows about 99 either way.
        const double share = 1.0 / (2 * (r.high - r.low) + 1);  // of the lowest value
        EXPECT_NEAR(counts.at(r.low) / double(kDraws), share, share * 0.1) << r.name;
        EXPECT_NEAR(counts.at(r.high) / double(kDraws), 2 * share, share * 0.2) << r.name;
    }
}

// Hours carry into days and days into months at 100. Month 3, day 99, hour 100 becomes day 100,
// which becomes month 4, day 0. A fraction of a day turns into hours first: day 5.37 with hour 10
// gives 37 + 10 = 47, and day 20.5 with hour 59 gives 109, so day 21, hour 09. A month keeps its
// last two digits, 120 showing as 20.
TEST(KravidonStardate, HoursAndDaysInBaseHundredAndTextComparison) {
    struct Case {
        int month;
        double day;
        int hour;
        const char* text;
    } cases[] = {
        {8, 1, 31, "08:01:31"},    {8, 1, 100, "08:02:00"},    {3, 99, 100, "04:00:00"},
        {5, 5.37, 10, "05:05:47"}, {12, 20.5, 59, "12:21:09"}, {0, 0, 0, "00:00:00"},
        {120, 3, 7, "20:03:07"},
    };
    for (const Case& c : cases) {
        Game g;
        g.k.month_ = static_cast<int16_t>(c.month);
        g.k.day_ = Fixed::from_double(c.day);
        g.k.hour_ = static_cast<int16_t>(c.hour);
        g.k.normalise_stardate();
        EXPECT_EQ(g.k.stardate_, c.text) << c.month << " " << c.day << " " << c.hour;
    }
    // The deadline compares as text: a later day field wins whatever the hours.
    EXPECT_GT(std::string("03:19:05"), std::string("03:18:99"));
    // The middle field alone is taken, and an empty text counts as day 0. The rating case without
    // a mission depends on the latter.
    EXPECT_EQ(stardate_day("03:19:05"), 19);
    EXPECT_EQ(stardate_day(""), 0);
}

// The whole cell text goes before its middle character, and the table holds pairs that show it:
// "°Ö°" is the Vindicator but "xÖx" a starbase, and "⌐º¬" is a warship but "xºx" the Vindicator.
// Swapping the two steps would mix up the ship with what it meets.
TEST(KravidonCells, CodesOfEveryCellTextAndOfTheMiddleCharacter) {
    struct Case {
        std::string cell;
        int16_t code;
    } cases[] = {
        {"   ", kEmpty},
        {"<O>", kMerchant},
        {" * ", kStar},
        {cp437(" ∙ "), kStar},
        {" \x0f ", kStar},
        {cp437("╟Ö╢"), kStarbase},
        {cp437("°Ö°"), kVindicator},
        {cp437("⌐º¬"), kGraxian1},
        {cp437("}º{"), kGraxian2},
        {"/V\\", kGraxian3},
        {" \xff ", kGraxian3},
        {"x x", kEmpty},
        {"**x", kStar},
        {cp437("xÖx"), kStarbase},
        {cp437("xºx"), kVindicator},
        {"xVx", kGraxian3},
        {"abc", kUnclassified},
        {"", kUnclassified},
    };
    for (const Case& c : cases) EXPECT_EQ(cell_code(c.cell), c.code) << cp437_to_utf8(c.cell);
}

// Halves go up, so 2.5/3.5 tests cell 3/4 while 2.49 stays in row 2. A row of -3 is tested as row
// 0 and reads as empty, but column -1 keeps its value and is unclassified. Cell 11/11 can still be
// set and read back; row or column 12 cannot.
TEST(KravidonCells, PositionsRoundHalfUpAndOutsideTheMapIsUnclassified) {
    Game g;
    g.empty_quadrant(5, 5);
    g.k.set_cell(3, 4, " * ");
    g.k.set_cell(11, 11, " * ");
    struct Case {
        double row, column;
        int16_t code;
        int tested_row, tested_column;
    } cases[] = {
        {3, 4, kStar, 3, 4},           {2.5, 3.5, kStar, 3, 4},       {3.49, 4.49, kStar, 3, 4},
        {2.49, 4, kEmpty, 2, 4},       {5, 5, kVindicator, 5, 5},     {11, 11, kStar, 11, 11},
        {12, 5, kUnclassified, 12, 5}, {13, 5, kUnclassified, 13, 5}, {-3, 4, kEmpty, 0, 4},
        {5, -1, kUnclassified, 5, -1}, {5, 12, kUnclassified, 5, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.k.test_cell(Fixed::from_double(c.row), Fixed::from_double(c.column)), c.code)
            << c.row << " " << c.column;
        // test_cell leaves the rounded position behind in these two fields, so they must be read
        // before the next call overwrites them.
        EXPECT_EQ(g.k.tested_row_, c.tested_row);
        EXPECT_EQ(g.k.tested_column_, c.tested_column);
    }
}

// The rules run from weakest to strongest and the last that applies stays. Energy 199 meets both
// energy limits and ends as 3, not 2; a docked ship with shields 0 stays at 0, yet a damaged
// device turns that into 2; warships give 4 over anything before them.
TEST(KravidonCondition, LaterRulesOverwriteEarlierOnes) {
    struct Case {
        const char* what;
        int energy, shields;
        bool docked, damaged, warships;
        int condition;
    } cases[] = {
        {"docked, shields 0", 3000, 0, true, false, false, 0},
        {"docked, a damaged device", 3000, 0, true, true, false, 2},
        {"docked, warships", 3000, 0, true, false, true, 4},
        {"green", 2000, 500, false, false, false, 1},
        {"shields low", 2000, 199, false, false, false, 2},
        {"energy below 600", 599, 500, false, false, false, 2},
        {"energy below 200", 199, 500, false, false, false, 3},
        {"warships", 199, 0, false, true, true, 4},
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant();
        g.k.energy_ = static_cast<int16_t>(c.energy);
        g.k.shields_ = static_cast<int16_t>(c.shields);
        g.k.docked_ = c.docked;
        // A device counts as damaged when its state is below zero.
        if (c.damaged) g.k.device_[kLaser] = Fixed(-1);
        // The count of warships in the quadrant decides by itself: no warship is placed on the map
        // here.
        if (c.warships) g.k.q_grax_ = 1;
        g.k.update_condition();
        EXPECT_EQ(g.k.condition_, c.condition) << c.what;
    }
}

// The longest start of the text that reads as a number counts and the rest is dropped: "1.2.3" is
// 1.2 and "1e" is 1. Without such a start the value is 0, as for "- 5", where a blank follows the
// sign. D works as an exponent like E, and an overflow gives infinity.
TEST(KravidonTypedNumbers, ValueOfATypedText) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},       {"x", 0},       {"2x", 2},   {"  7", 7},     {"-3", -3},
        {"+4.5", 4.5}, {"1.2.3", 1.2}, {".5", 0.5}, {"1e3", 1000},  {"2D2", 200},
        {"1e", 1},     {"- 5", 0},     {"9.", 9},   {"0.25", 0.25}, {"1e999", HUGE_VAL},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_number(c.text), c.value) << c.text;
}

// Courses run clockwise from 1 (up) through 3 (right), 5 (down) and 7 (left), with the diagonals
// at the even numbers. The range is in quadrants, ten sectors to each: three sectors up are 0.3,
// and one diagonal step is 0.1 x sqrt(2) = 0.14142. A target on the spot gives course 1 and range
// 0.
TEST(KravidonDirection, CourseAndRangeToAnotherSector) {
    struct Case {
        int from_r, from_c, to_r, to_c;  // sectors of one quadrant
        double course, range;
    } cases[] = {
        {5, 5, 2, 5, 1, 0.3},     {5, 5, 5, 9, 3, 0.4},     {5, 5, 8, 5, 5, 0.3},
        {5, 5, 5, 1, 7, 0.4},     {5, 5, 4, 6, 2, 0.14142}, {5, 5, 6, 6, 4, 0.14142},
        {5, 5, 6, 4, 6, 0.14142}, {5, 5, 4, 4, 8, 0.14142}, {5, 5, 5, 5, 1, 0},
    };
    for (const Case& c : cases) {
        double course = 0, range = 0;
        direction_distance(3, 3, c.from_r, c.from_c, 3, 3, c.to_r, c.to_c, course, range);
        EXPECT_NEAR(course, c.course, 1e-4) << c.to_r << "/" << c.to_c;
        EXPECT_NEAR(range, c.range, 1e-4) << c.to_r << "/" << c.to_c;
    }
    // Across quadrants the range counts in quadrants: two quadrants to the right.
    double course = 0, range = 0;
    direction_distance(3, 3, 5, 5, 3, 5, 5, 5, course, range);
    EXPECT_NEAR(course, 3, 1e-9);
    EXPECT_NEAR(range, 2, 1e-9);
}

// The limit is a ratio above 0.2, or a draw of 2 or less whatever the ratio. 100 on 500 is exactly
// 0.2 and spares the devices at a draw of 3, while 101 on 500 damages them even at 9.
TEST(KravidonHits, AFifthOfTheShieldsSparesTheDevicesUnlessTheyAreGone) {
    struct Case {
        double hit;
        int shields_after, r10;
        bool damages;
    } cases[] = {
        {100, 500, 3, false}, {100, 500, 2, true},  {101, 500, 9, true}, {100, 400, 5, true},
        {100, 0, 9, true},    {100, -50, 3, false}, {100, -50, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit_damages(c.hit, c.shields_after, c.r10), c.damages)
            << c.hit << " " << c.shields_after << " " << c.r10;
    // With shields at 0 there is nothing to divide by, so the hit itself stands as the ratio, far
    // above the limit.
    EXPECT_EQ(hit_ratio(150, 0), 150);
    EXPECT_EQ(hit_ratio(150, 300), 0.5);
}

// The rating is 50 times the sum of the five terms. The victory adds up to .6 + .3 + .05 + .2 +
// .05 = 1.2, hence 60. B is .03 for each day between the last two dates, deadline first, and their
// hours play no part: 05:21:10 less 05:11:40 is 10 days.
TEST(KravidonRating, CornerCases) {
    struct Case {
        const char* what;
        RatingInput in;
        float rating;
    } cases[] = {
        // k = 16, A = .6; n = 10, B = .3; C = .05; D = 20/20 x .2 = .2; E = .05.
        {"a victory", {16, 0, 2, 2, 20, 20, "05:21:10", "05:11:40"}, 60},
        // Warships left: B and D negated; k = 8, A = .3.
        {"warships left", {16, 8, 2, 2, 20, 20, "05:21:10", "05:11:40"}, -5},
        // Nothing destroyed, never moved: k = 1 and moves 1, two more starbases (4):
        // A = .0375, B = -.3, C = .025, D = -.01, E = -.025.
        {"nothing done", {16, 16, 2, 2, 0, 20, "05:21:10", "05:11:40"}, -13.625f},
        // Before any mission: every term with a divisor of 0 is 0, empty dates are day 0;
        // the starbase total rises to 2, C = .05, E = -.05.
        {"no mission", {0, 0, 0, 0, 0, 0, "", ""}, 0},
        // Past the deadline with every warship left: n = 23 - 95 = -72, B = -2.16 (the
        // stardays past the deadline count against the captain); the rest as above.
        {"idle past the deadline", {16, 16, 2, 2, 0, 20, "05:23:10", "05:95:40"}, -106.625f},
        // Won past the deadline: B = -.06, A = .6, C = .05, D = .2, E = .05.
        {"won late", {16, 0, 2, 2, 20, 20, "05:21:10", "05:23:40"}, 42},
        // A starbase destroyed by torpedo lowers the initial total: E turns negative.
        {"a starbase lost", {16, 0, 2, 1, 20, 20, "05:21:10", "05:11:40"}, 55},
    };
    for (const Case& c : cases) EXPECT_NEAR(efficiency_rating(c.in), c.rating, 1e-3) << c.what;
}

// Single letters such as "S" and "e" are accepted and so is an empty answer, which means that
// Enter alone takes the next mission. "xyz" is refused although it has a y in it.
TEST(KravidonVolunteer, AnswersThatTakeTheNextMission) {
    struct Case {
        const char* answer;
        bool volunteers;
    } cases[] = {
        {"AYE", true}, {"aye", true}, {"Aye", true}, {"Yes", true}, {"S", true},    {"e", true},
        {"", true},    {"y", true},   {"no", false}, {"N", false},  {"xyz", false},
    };
    for (const Case& c : cases) EXPECT_EQ(volunteers(c.answer), c.volunteers) << c.answer;
}

}  // namespace
}  // namespace gamepack::kravidon_test
