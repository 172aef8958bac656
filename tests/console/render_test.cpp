// The picture a player sees: text cells through the font, 40-column double width,
// the graphics screen, all through the palette registers.
#include "console/render.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/colours.h"
#include "console/font.h"
#include "support/test_machine.h"

namespace gamepack {
namespace {

using testing::TestMachine;

constexpr int W = 640;

Rgb at(const std::vector<Rgb>& picture, int x, int y) {
    return picture[static_cast<size_t>(y) * W + x];
}

// Checks that the glyph of `ch` appears with its top-left pixel at (x0, y0), each font
// pixel `scale` picture pixels wide.
void expect_glyph(const std::vector<Rgb>& picture, int x0, int y0, unsigned char ch, int scale,
                  Rgb fg, Rgb bg) {
    for (int line = 0; line < 14; ++line)
        for (int x = 0; x < 8 * scale; ++x)
            ASSERT_EQ(at(picture, x0 + x, y0 + line),
                      (glyph(ch)[line] & (0x80 >> (x / scale))) ? fg : bg)
                << "char " << int(ch) << " pixel " << x << "," << line;
}

TEST(Render, TextCellsThroughTheFontWithoutCursor) {
    TestMachine t;
    t.pc.color(14, 1);
    t.pc.locate(1, 1, 1);  // cursor shown: the picture still doesn't draw it
    t.pc.print("A");
    t.pc.locate(25, 80);
    t.pc.print("\xBA");
    t.pc.locate(2, 1);
    std::vector<Rgb> picture;
    render_picture(t.pc, picture);
    ASSERT_EQ(picture.size(), 640u * 350u);
    expect_glyph(picture, 0, 0, 'A', 1, ega_rgb(62), ega_rgb(1));
    expect_glyph(picture, 632, 336, 0xBA, 1, ega_rgb(62), ega_rgb(1));
    expect_glyph(picture, 0, 14, ' ', 1, ega_rgb(7),
                 ega_rgb(0));  // the cursor's cell: background only
    EXPECT_EQ(at(picture, 8, 0), ega_rgb(0));
}

TEST(Render, FortyColumnsAreDoubleWidthCells) {
    TestMachine t;
    t.pc.set_width(40);
    t.pc.color(15, 4);
    t.pc.locate(3, 2);
    t.pc.print("W");
    t.pc.locate(3, 40);
    t.pc.print("\xDB");
    std::vector<Rgb> picture;
    render_picture(t.pc, picture);
    expect_glyph(picture, 16, 28, 'W', 2, ega_rgb(63), ega_rgb(4));
    expect_glyph(picture, 624, 28, 0xDB, 2, ega_rgb(63), ega_rgb(4));
}

TEST(Render, PaletteRegistersApplyToTextAndGraphics) {
    TestMachine t;
    ASSERT_TRUE(t.pc.set_palette(1, 36));  // bright red
    t.pc.color(7, 1);
    t.pc.print(" ");
    t.pc.color(7, 12);  // a background above 7 shows the bright colour of that attribute
    t.pc.print(" ");
    std::vector<Rgb> picture;
    render_picture(t.pc, picture);
    EXPECT_EQ(at(picture, 0, 0), (Rgb{0xFF, 0, 0}));
    EXPECT_EQ(at(picture, 8, 0), ega_rgb(60));

    ASSERT_TRUE(t.pc.set_screen(ScreenMode::kGraphics));
    t.pc.graphics().pset(5, 5, 9);
    t.pc.graphics().pset(6, 5, 6);
    ASSERT_TRUE(t.pc.set_palette(9, 20));
    render_picture(t.pc, picture);
    EXPECT_EQ(at(picture, 5, 5), (Rgb{0xAA, 0x55, 0x00}));
    EXPECT_EQ(at(picture, 6, 5), (Rgb{0xAA, 0x55, 0x00}));  // attribute 6 is brown from the start
    EXPECT_EQ(at(picture, 0, 0), ega_rgb(0));
    EXPECT_EQ(at(picture, 639, 349), ega_rgb(0));
}

TEST(Render, MonochromeDisplayShowsGreyLevels) {
    TestMachine t(DisplayCaps{false, false, false});
    t.pc.color(15, 1);
    t.pc.print("\xDB ");
    t.pc.color(4, 0);
    t.pc.print("\xDB");
    std::vector<Rgb> picture;
    render_picture(t.pc, picture);
    const Rgb white = at(picture, 0, 0), blue = at(picture, 8, 0), red = at(picture, 16, 0);
    for (Rgb c : {white, blue, red}) {
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
    }
    EXPECT_EQ(white, (Rgb{255, 255, 255}));
    EXPECT_GT(red.r, blue.r);  // red is the brighter of the two, as the eye sees it
    EXPECT_GT(blue.r, 0);
}

}  // namespace
}  // namespace gamepack
