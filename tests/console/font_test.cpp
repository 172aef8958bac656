// The 8x14 character set: the box and block glyphs that games sample and fill, and the
// three glyphs of code page 437 that the embedded Nordic font lacks.
#include "console/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gamepack {
namespace {

// A glyph as 14 rows of '#' and '.', leftmost pixel first.
std::vector<std::string> picture(unsigned char code) {
    std::vector<std::string> rows;
    for (uint8_t bits : glyph(code)) {
        std::string row;
        for (int bit = 0; bit < 8; ++bit) row += (bits & (0x80 >> bit)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(Font, GlyphsPixelByPixel) {
    struct Case {
        unsigned char code;
        std::vector<std::string> rows;
    };
    const std::string full = "########", empty = "........";
    const Case cases[] = {
        // Double vertical: both strokes run from the top row to the bottom row.
        {0xBA, std::vector<std::string>(14, "..##.##.")},
        // Double horizontal: both strokes run from the left edge to the right edge.
        {0xCD,
         {empty, empty, empty, empty, empty, full, empty, full, empty, empty, empty, empty, empty,
          empty}},
        {0xDB, std::vector<std::string>(14, full)},
        {0x9B,  // ¢
         {empty, empty, "...##...", "...##...", ".#####..", "##...##.", "##......", "##......",
          "##......", "##...##.", ".#####..", "...##...", "...##...", empty}},
        {0x9D,  // ¥
         {empty, empty, empty, ".##..##.", ".##..##.", "..####..", "...##...", ".######.",
          "...##...", ".######.", "...##...", "...##...", empty, empty}},
        {0xAF,  // »
         {empty, empty, empty, empty, empty, "##.##...", ".##.##..", "..##.##.", ".##.##..",
          "##.##...", empty, empty, empty, empty}},
    };
    for (const auto& c : cases) EXPECT_EQ(picture(c.code), c.rows) << "code " << int(c.code);
}

TEST(Font, RightGuillemetMirrorsTheLeftOne) {
    // » is « turned over, kept clear of the rightmost column like every letter of the font.
    for (int row = 0; row < 14; ++row) {
        uint8_t left = glyph(0xAE)[row], mirrored = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (left & (1 << bit)) mirrored |= 0x80 >> bit;
        EXPECT_EQ(glyph(0xAF)[row], static_cast<uint8_t>(mirrored << 1)) << "row " << row;
    }
}

}  // namespace
}  // namespace gamepack
