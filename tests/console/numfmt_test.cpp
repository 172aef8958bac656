// Number output: plain items, pictures, whole formatted lines and the score-file form.
#include "console/numfmt.h"

#include <gtest/gtest.h>

#include <string>

namespace gamepack {
namespace {

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberText, SignPositionSevenDigitsAndExponentForm) {
    const TextCase cases[] = {
        {0, " 0"},
        {-0.0, " 0"},
        {500, " 500"},
        {0.4, " .4"},
        {-12.5, "-12.5"},
        {1.0 / 3, " .3333333"},
        {2.0 / 3, " .6666667"},
        {0.1 + 0.2, " .3"},  // held as a single, the double's noise is gone
        {1234567, " 1234567"},
        {-9999999, "-9999999"},
        {1e7, " 1E+07"},
        {12345678, " 1.234568E+07"},
        {0.01, " .01"},
        {1e-7, " .0000001"},
        {1e-8, " 1E-08"},
        {1.0 / 64, " .015625"},
        {0.0123456789, " 1.234568E-02"},  // fixed form would need eight digits
        {-1.5e-20, "-1.5E-20"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
    EXPECT_EQ(number_item(-3), "-3 ");
    EXPECT_EQ(number_item(7), " 7 ");
}

TEST(ScoreNumber, NoBlanksNoLeadingZero) {
    const TextCase cases[] = {
        {500, "500"}, {0.4, ".4"}, {-12.5, "-12.5"}, {0, "0"}, {-0.25, "-.25"}, {1e7, "1E+07"},
    };
    for (const auto& c : cases) EXPECT_EQ(score_number(c.value), c.text) << c.value;
}

struct PictureCase {
    const char* picture;
    double value;
    const char* text;
};

TEST(FormatNumber, Pictures) {
    const PictureCase cases[] = {
        {"[##.###]", 0.4, "[ 0.400]"},
        {"#,###", 1234, "1,234"},
        {"###,###", 1234, "  1,234"},
        {"###,###", 0, "      0"},
        {"###,###", 999, "    999"},
        {"###,###", 1234567, "%1,234,567"},
        {"##.##-", -1.5, " 1.50-"},
        {"##.##-", 1.5, " 1.50 "},
        {"##.##", -1.5, "-1.50"},
        {"##.##", -0.4, "-0.40"},
        {"#.##", -0.4, "-.40"},  // no room for the zero beside the minus
        {"#.##", 0.4, "0.40"},
        {".##", 0.4, ".40"},
        {".##", 1.5, "%1.50"},
        {"###.", 12, " 12."},
        // The last digit rounds half away from zero, not to even.
        {"#.##", 0.125, "0.13"},
        {"#.##", -0.125, "-.13"},
        {"#", 2.5, "3"},
        {"#", 0.5, "1"},
        {"##", -0.4, " 0"},
        // The value is a single of seven digits before it is rounded to the picture.
        {"#.##", 1.005, "1.01"},
        {"#.##", -0.001, "0.00"},  // rounds to zero: no minus
        // Too wide: the whole number after a '%'.
        {"##", 99.6, "%100"},
        {"#.##", 12.345, "%12.35"},
        {"##", -12, "%-12"},
        {"##-", -123, "%123-"},
        // Literal text around the field.
        {"Speed #.##", 0.4, "Speed 0.40"},
        {"Best Score:###,###", 1500, "Best Score:  1,500"},
        {"no field", 5, "no field"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_number(c.picture, c.value), c.text) << c.picture << " with " << c.value;
}

TEST(FormatText, CutOrPaddedToTheField) {
    EXPECT_EQ(format_text("\\  \\", "ABCDEF"), "ABCD");
    EXPECT_EQ(format_text("\\  \\", "AB"), "AB  ");
    EXPECT_EQ(format_text("\\\\", "xyz"), "xy");
    EXPECT_EQ(format_text("\\  \\", ""), "    ");
}

TEST(FormatUsing, ScoreBoxEntryLine) {
    const char* picture = "\\             \\  Score ###,###  Speed #.##  \\     \\";
    EXPECT_EQ(format_using(picture, {"Ann", 500, 0.4, "05MAR90"}),
              "Ann              Score     500  Speed 0.40  05MAR90");
    EXPECT_EQ(format_using(picture, {"A very long name indeed", 12345, 1.239, ""}),
              "A very long nam  Score  12,345  Speed 1.24         ");
}

TEST(FormatUsing, FieldRecognitionAndValueOrder) {
    // Each field takes the next value of its kind.
    EXPECT_EQ(format_using("## \\ \\ ##", {"abc", 7, 8}), " 7 abc  8");
    // A comma followed by a blank ends the field; a lone backslash, '.', '-' stay text.
    EXPECT_EQ(format_using("###, ###", {1, 2}), "  1,   2");
    EXPECT_EQ(format_using("a\\b. -,", {}), "a\\b. -,");
    // "..##": the first point is text, the second starts the field.
    EXPECT_EQ(format_using("..##", {0.5}), "..50");
    // Output stops at the first field whose kind has no value left.
    EXPECT_EQ(format_using("A ## B ## C", {5}), "A  5 B ");
    EXPECT_EQ(format_using("x \\ \\ y", {1}), "x ");
}

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

TEST(ParseNumber, ScoreFileNumbers) {
    const ParseCase cases[] = {
        {"500", true, 500},  {" .4", true, 0.4},   {"-12.5", true, -12.5}, {"+3", true, 3},
        {"00012", true, 12}, {"1E+07", true, 1e7}, {"2.5D-1", true, 0.25}, {"12abc", true, 12},
        {"1e", true, 1},     {"5.", true, 5},      {"1e-999", true, 0},    {"", false, 0},
        {"abc", false, 0},   {"-", false, 0},      {".", false, 0},        {"1e999", false, 0},
        {"1e39", false, 0},  {"  \t-0", true, 0},
    };
    for (const auto& c : cases) {
        double v = -777;
        EXPECT_EQ(parse_number(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(v, -777) << "left unchanged on failure: " << c.text;
        }
    }
}

TEST(ParseNumber, ReadsBackWhatScoreNumberWrites) {
    for (const double v : {0.0, 500.0, 0.4, -12.5, 1234567.0, 1e-8, 3.25e12}) {
        double back = 0;
        ASSERT_TRUE(parse_number(score_number(v), back));
        EXPECT_EQ(score_number(back), score_number(v));
    }
}

}  // namespace
}  // namespace gamepack
