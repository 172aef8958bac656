// The 640x350 graphics screen: drawing, clipping, the border fill, exclusive-or puts
// and text cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/font.h"
#include "console/graphics_screen.h"

namespace gamepack {
namespace {

// Valid pixels run from 0 to W - 1 and from 0 to H - 1, so x = W and y = H are the first positions
// off the screen to the right and below.
constexpr int W = GraphicsScreen::kWidth;
constexpr int H = GraphicsScreen::kHeight;

// A small picture drawn at (x0, y0): '.' attribute 0, '#' 4 (a border), 'f' 2 (the fill
// colour), 'o' 5 (another colour); and read back the same way.
constexpr int kBorder = 4, kFill = 2, kOther = 5;
// Any character not listed becomes attribute 0, the same as '.', so a mistyped map draws
// background rather than failing.
int attribute_of(char c) {
    return c == '#' ? kBorder : c == 'f' ? kFill : c == 'o' ? kOther : 0;
}
// An unexpected attribute, or the -1 read off the screen, becomes '?', so it shows up in a failed
// comparison instead of passing for background.
char char_of(int a) {
    return a == kBorder ? '#' : a == kFill ? 'f' : a == kOther ? 'o' : a == 0 ? '.' : '?';
}

// The '.' pixels are drawn too, as 0, so the map replaces whatever its rectangle held.
void draw_map(GraphicsScreen& s, int x0, int y0, const std::vector<std::string>& map) {
    for (size_t y = 0; y < map.size(); ++y)
        for (size_t x = 0; x < map[y].size(); ++x)
            s.pset(x0 + int(x), y0 + int(y), attribute_of(map[y][x]));
}

std::vector<std::string> read_map(const GraphicsScreen& s, int x0, int y0, int w, int h) {
    std::vector<std::string> map(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) map[y] += char_of(s.point(x0 + x, y0 + y));
    return map;
}

// Pixels of attribute `a` outside the rectangle [x0, x0 + w) x [y0, y0 + h).
int count_outside(const GraphicsScreen& s, int a, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (s.point(x, y) == a && (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h)) ++n;
    return n;
}

TEST(Graphics, ReadingOutsideGivesMinusOneAndDrawingThereIsClipped) {
    GraphicsScreen s;
    for (auto [x, y] : {std::pair{-1, 0}, {W, 0}, {0, -1}, {0, H}, {-100000, 100000}}) {
        EXPECT_EQ(s.point(x, y), -1) << x << "," << y;
        s.pset(x, y, 15);
    }
    // The corners are where the pixels above would land if coordinates were clamped to the edge
    // instead of dropped: (-1, 0) would colour (0, 0).
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}})
        EXPECT_EQ(s.point(x, y), 0);
    const auto before = s.pixels();
    // Each shape lies wholly beyond one side. Corners are part of a box, so this one ends at x =
    // -1, one column short of the screen.
    s.fill_box(-50, -50, -1, 400, 9);
    s.box(W, 0, W + 10, 10, 9);
    s.line(-10, -10, -10, 1000, 9);
    s.circle(-500, -500, 100, 9);
    // Text rows run 1 to 25 and columns 1 to 80, so 26, 81 and 0 are the nearest invalid values.
    // Code 0xDB has every pixel set, and both colours are 9, so a cell drawn by mistake couldn't
    // go unseen.
    s.draw_char(26, 1, 0xDB, 9, 9);
    s.draw_char(1, 81, 0xDB, 9, 9);
    s.draw_char(0, 1, 0xDB, 9, 9);
    EXPECT_EQ(s.pixels(), before);
}

// The textbook loop, as the oracle for lines.
std::set<std::pair<int, int>> reference_line(int x1, int y1, int x2, int y2) {
    std::set<std::pair<int, int>> on_screen;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    // Starting at half the major length centres the minor steps. From (0, 0) to (4, 2) the error
    // starts at 2 and drops by 2 a step; it goes negative after x = 1 and x = 3, giving (0,0)
    // (1,0) (2,1) (3,1) (4,2).
    int x = x1, y = y1, error = major / 2;
    for (int k = 0; k <= major; ++k) {
        // Points off the screen are still walked, only not recorded, so that the error is right
        // when the line enters the screen. The cost is the full length of the line, and the
        // differences must fit in an int.
        if (x >= 0 && x < W && y >= 0 && y < H) on_screen.insert({x, y});
        error -= minor;
        if (error < 0) {
            error += major;
            (x_major ? y : x) += x_major ? sy : sx;
        }
        (x_major ? x : y) += x_major ? sx : sy;
    }
    return on_screen;
}

TEST(Graphics, LinesIncludeBothEndsAndClipToTheScreen) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {10, 10, 10, 10},
        {0, 0, 4, 2},
        {4, 2, 0, 0},
        {5, 5, 5, 20},
        {100, 50, 30, 80},
        {0, H - 1, W - 1, 0},
        {-300, 20, 900, 300},
        {320, -5000, 330, 9000},
        {-20000, -7000, 30000, 9000},
        {639, 349, -2000000, 1000000},
    };
    // Direction is part of the result: from (4, 2) back to (0, 0) the line passes (3, 2) and (1,
    // 1), where the forward one has (3, 1) and (1, 0).
    for (const auto& c : cases) {
        GraphicsScreen s;
        s.line(c.x1, c.y1, c.x2, c.y2, 3);
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (s.point(x, y) == 3) drawn.insert({x, y});
        EXPECT_EQ(drawn, reference_line(c.x1, c.y1, c.x2, c.y2))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
    GraphicsScreen s;
    s.line(0, 0, 4, 2, kBorder);
    EXPECT_EQ(read_map(s, 0, 0, 5, 3), (std::vector<std::string>{"##...", "..##.", "....#"}));
    // Across the whole range of int: only the part on the screen costs time, and the
    // step arithmetic doesn't overflow.
    s.clear();
    // The reference loop can't check this line, since its length overflows an int. The slope is
    // exactly 1, so x equals y throughout and the line leaves the screen at the bottom row, 349.
    s.line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBorder);
    EXPECT_EQ(s.point(0, 0), kBorder);
    EXPECT_EQ(s.point(349, 349), kBorder);
    EXPECT_EQ(s.point(350, 349), 0);
    EXPECT_EQ(s.point(1, 0), 0);
}

TEST(Graphics, BoxOutlineAndFilledBoxFromEitherCorner) {
    GraphicsScreen s;
    // Both corners are included: x 1 to 5 and y 1 to 4 make a box five wide and four high.
    s.box(5, 4, 1, 1, kBorder);
    s.fill_box(9, 3, 7, 1, kOther);
    EXPECT_EQ(read_map(s, 0, 0, 11, 6), (std::vector<std::string>{
                                            "...........",
                                            ".#####.ooo.",
                                            ".#...#.ooo.",
                                            ".#...#.ooo.",
                                            ".#####.....",
                                            "...........",
                                        }));
    // Partly off the screen: the part on it is drawn.
    s.clear();
    // Only x 638 to 639 and y 347 to 349 are on the screen. The map is read from one column and
    // one row earlier, to show that nothing spills inwards.
    s.fill_box(W - 2, H - 3, W + 5, H + 5, kFill);
    EXPECT_EQ(read_map(s, W - 3, H - 4, 3, 4),
              (std::vector<std::string>{"...", ".ff", ".ff", ".ff"}));
}

TEST(Graphics, CircleExtentAcrossAndUpDown) {
    for (int r : {1, 10, 57, 100, 200}) {
        GraphicsScreen s;
        const int cx = 320, cy = 175;
        s.circle(cx, cy, r, 7);
        // The extents start inside out, so the first ring pixel sets all four, and a circle that
        // draws nothing fails the checks below.
        int left = W, right = -1, top = H, bottom = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (s.point(x, y) == 7) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // The radius is measured across; only the vertical reach is scaled by the aspect.
        const int up = static_cast<int>(std::lround(r * GraphicsScreen::kAspect));
        EXPECT_EQ(left, cx - r) << "r " << r;
        EXPECT_EQ(right, cx + r) << "r " << r;
        EXPECT_EQ(top, cy - up) << "r " << r;
        EXPECT_EQ(bottom, cy + up) << "r " << r;
        EXPECT_EQ(s.point(cx, cy), 0) << "an outline, not a disc";
        // The ring is closed: a fill from the centre stays inside it.
        s.paint(cx, cy, kFill, 7);
        EXPECT_EQ(s.point(cx, cy), kFill);
        // The ring includes both extremes, hence the + 1: for r = 10 it spans 310 to 330, which is
        // 21 columns.
        EXPECT_EQ(count_outside(s, kFill, cx - r, cy - up, 2 * r + 1, 2 * up + 1), 0) << "r " << r;
    }
    GraphicsScreen s;
    // Radius 0 still draws one pixel, at the centre.
    s.circle(10, 10, 0, 7);
    EXPECT_EQ(s.point(10, 10), 7);
    s.circle(320, 175, 2000000000, 7);  // far larger than the screen: clipped, and quick
    EXPECT_EQ(s.point(320, 175), 0);
}

TEST(Graphics, PaintClosesAtDiagonalBordersAndFillsThroughOtherColours) {
    const std::vector<std::string> map = {
        "##########",  //
        "#...#....#",  //
        "#..#..ff.#",  // the diagonal run of '#' touches only at corners, yet closes the corner
        "#.#...ff.#",  // region; fill-coloured pixels inside the region don't stop the fill
        "##..oo...#",  // and other colours are painted over
        "#.f.f....#",  //
        "##########",
    };
    struct Seed {
        int x, y;
        std::vector<std::string> after;
    };
    const Seed seeds[] = {
        {8,
         1,
         {"##########", "#...#ffff#", "#..#fffff#", "#.#ffffff#", "##fffffff#", "#ffffffff#",
          "##########"}},
        {1,
         1,
         {"##########", "#fff#....#", "#ff#..ff.#", "#f#...ff.#", "##..oo...#", "#.f.f....#",
          "##########"}},
        {0, 0, map},  // a seed on the border paints nothing
        {4, 1, map},
    };
    // Each seed needs a fresh screen, because a fill changes the map. Drawing it away from the
    // edges leaves room for a leak to be counted.
    for (const auto& seed : seeds) {
        GraphicsScreen s;
        draw_map(s, 100, 50, map);
        // The fill may step only to the four side neighbours. If it also stepped to corner
        // neighbours, it would slip between the '#' at (3, 2) and (2, 3), from (2, 2) to (3, 3).
        s.paint(100 + seed.x, 50 + seed.y, kFill, kBorder);
        EXPECT_EQ(read_map(s, 100, 50, 10, 7), seed.after) << "seed " << seed.x << "," << seed.y;
        EXPECT_EQ(count_outside(s, kFill, 100, 50, 10, 7), 0) << "seed " << seed.x << "," << seed.y;
    }
}

TEST(Graphics, PaintWithoutBorderFillsTheScreenAndOutsideSeedsDoNothing) {
    GraphicsScreen s;
    // The line cuts the screen in two, but its colour isn't the border colour, so the fill seeded
    // below must pass over it to reach the top.
    s.line(0, 100, W - 1, 100, kOther);
    s.paint(W + 1, 0, kFill, kBorder);
    s.paint(-1, -1, kFill, kBorder);
    // One pixel is enough here: with no border drawn, a fill that started at all would have spread
    // to it.
    EXPECT_EQ(s.point(0, 0), 0);
    s.paint(300, 300, kFill, kBorder);
    // ASSERT stops at the first wrong pixel instead of reporting up to 224,000 of them.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(s.point(x, y), kFill) << x << "," << y;
}

TEST(Graphics, SecondExclusiveOrPutRestoresThePicture) {
    GraphicsScreen s;
    s.fill_box(0, 0, 20, 10, 9);
    s.circle(15, 5, 4, 14);
    s.line(100, 100, 630, 340, 3);
    s.fill_box(600, 300, 639, 349, 6);
    const PixelBlock block = s.get(20, 10, 0, 0);  // corners in either order
    ASSERT_EQ(block.width, 21);
    ASSERT_EQ(block.height, 11);
    const auto before = s.pixels();
    // The places are open background, over the right and bottom edges, over the left and top
    // edges, and exactly on the source. At (630, 345) the 9s fall on a 6: 6 ^ 9 is 15, and 15 ^ 9
    // is 6 again.
    for (auto [x, y] : {std::pair{200, 100}, {630, 345}, {-5, -3}, {0, 0}}) {
        s.put_xor(x, y, block);
        // Without this check, a put that did nothing would pass as a perfect restore.
        EXPECT_NE(s.pixels(), before) << x << "," << y;
        s.put_xor(x, y, block);
        EXPECT_EQ(s.pixels(), before) << x << "," << y;
    }
    // Put over itself, the copy clears to 0.
    s.put_xor(0, 0, block);
    EXPECT_EQ(s.point(0, 0), 0);
    EXPECT_EQ(s.point(15, 1), 0);
    // A copy that reaches past the screen holds only what is on it.
    const PixelBlock edge = s.get(630, 340, 700, 400);
    EXPECT_EQ(edge.width, 10);
    EXPECT_EQ(edge.height, 10);
    EXPECT_EQ(edge.pixels.size(), 100u);
    // A rectangle wholly off the screen gives an empty copy.
    EXPECT_EQ(s.get(-10, -10, -1, -1).pixels.size(), 0u);
}

TEST(Graphics, TextPaintsTheWholeCell) {
    GraphicsScreen s;
    // Attribute 5 is neither the text colour nor its background, so a pixel the cell leaves
    // unpainted is told apart from both.
    s.clear(5);
    struct Case {
        int row, column;
        unsigned char ch;
    } cases[] = {{1, 1, 'A'}, {25, 80, 0xBA}, {13, 40, 0x9B}};
    for (const auto& c : cases) {
        s.draw_char(c.row, c.column, c.ch, 14 + 16, 1);  // colours keep their low four bits
        // Row 25, column 80 starts at (632, 336) and ends at (639, 349), the last pixel of the
        // screen.
        const int x0 = (c.column - 1) * 8, y0 = (c.row - 1) * 14;
        for (int line = 0; line < 14; ++line)
            for (int bit = 0; bit < 8; ++bit)
                EXPECT_EQ(s.point(x0 + bit, y0 + line),
                          (glyph(c.ch)[line] & (0x80 >> bit)) ? 14 : 1)
                    << "char " << int(c.ch) << " at " << bit << "," << line;
    }
    // The cells around are untouched.
    EXPECT_EQ(s.point(8, 0), 5);
    // The first pixel below the top left cell; the next check is the pixel just left of the bottom
    // right cell.
    EXPECT_EQ(s.point(0, 14), 5);
    EXPECT_EQ(s.point(631, 349), 5);
}

}  // namespace
}  // namespace gamepack
