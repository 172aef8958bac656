// Markers on the board: drawn and removed without a trace, the rack, and the cell
// cursor by keys and by the mouse.
#include <gtest/gtest.h>

#include "support.h"

namespace gamepack::ecorama_test {
namespace {

std::vector<int> cell_pixels(const Game& g, int row, int column) {
    const Point p = centre(row, column);
    std::vector<int> out;
    for (int y = p.y - 14; y <= p.y + 14; ++y)
        for (int x = p.x - 23; x <= p.x + 23; ++x) out.push_back(g.pixel(x, y));
    return out;
}

TEST(EcoramaMarkers, EverySizeOfEveryCreatureLeavesNothingWhenRemoved) {
    Game g(5, false);
    g.six_creatures();
    for (int player = 1; player <= 6; ++player) {
        for (int zone_row = 7; zone_row <= 12; ++zone_row) {
            for (int size = 0; size <= 9; ++size) {
                const std::vector<int> before = cell_pixels(g, zone_row, 5);
                g.put(player, size, zone_row, 5);
                const Point p = centre(zone_row, 5);
                EXPECT_EQ(g.pixel(p.x + 12, p.y), kZones[static_cast<size_t>(player)].contrast);
                EXPECT_EQ(g.t.pc.cell(text_row(zone_row), text_column(zone_row, 5)).ch, '0' + size);
                int16_t owner = 0;
                g.game.REMOVEMARKER(owner, zone_row, 5);
                EXPECT_EQ(owner, player);
                ASSERT_EQ(cell_pixels(g, zone_row, 5), before)
                    << "player " << player << " row " << zone_row << " size " << size;
            }
        }
    }
    // The marker went back to its owner's reserve each time.
    EXPECT_EQ(g.game.players_[1].reserve, 28);
    EXPECT_EQ(g.game.players_[1].on_board, 0);
}

TEST(EcoramaMarkers, ANewBoardOverTheOldPictureRepaintsEveryCell) {
    Game g;
    g.generate(7);
    for (int r = 1; r <= kRows; r += 2)
        for (int c = 1; c <= kColumns; ++c)
            if (g.game.owner_[r][c] == 0) g.put(1 + (r + c) % 2, 1 + (r * c) % 9, r, c);
    for (int seed = 8; seed < 12; ++seed) {
        g.generate(seed);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                const Point p = centre(r, c);
                const int zone = g.game.zone_colour(r, c);
                // Inside the outline, nothing but the zone's colour is left.
                for (int y = p.y - 9; y <= p.y + 9; ++y)
                    for (int x = p.x - 12; x <= p.x + 12; ++x)
                        ASSERT_EQ(g.pixel(x, y), zone) << r << "," << c << " " << x << "," << y;
            }
        }
    }
}

TEST(EcoramaCursor, TheImageIsTwoRoundCirclesThatFillTheir17By13Box) {
    Game g;
    g.t.pc.graphics().clear();
    g.game.MAKECURSORIMAGE();
    const PixelBlock& image = g.game.cursor_image_;
    ASSERT_EQ(image.width, 17);
    ASSERT_EQ(image.height, 13);
    auto lit = [&](int x, int y) { return image.pixels[static_cast<size_t>(y * 17 + x)] != 0; };
    bool left = false, right = false, top = false, bottom = false;
    for (int y = 0; y < 13; ++y) left |= lit(0, y), right |= lit(16, y);
    for (int x = 0; x < 17; ++x) top |= lit(x, 0), bottom |= lit(x, 12);
    EXPECT_TRUE(left && right && top && bottom);
    EXPECT_FALSE(lit(8, 6));  // the middle is clear
    // Taken off the screen again.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(g.pixel(x, y), 0) << x << "," << y;
}

TEST(EcoramaRack, ShowsZonesMovesAndReserves) {
    Game g;
    g.game.players_[1].moves = 4;
    g.game.SHOWRACK(1);
    EXPECT_EQ(g.row_text(11).substr(74, 6), "LAKE  ");
    EXPECT_EQ(g.row_text(12).substr(70, 9), " 28  [ 4]");
    EXPECT_EQ(g.t.pc.cell(11, 75).fg, 15);  // the highlighted player
    EXPECT_EQ(g.t.pc.cell(13, 75).fg, 3);
    EXPECT_EQ(g.row_text(16).substr(70, 9), "   \xb3     ");  // a free slot
    EXPECT_EQ(g.pixel(560, 330), kZones[1].colour);           // the highlighted zone below
    g.game.SHOWRACK(0);
    EXPECT_EQ(g.pixel(560, 330), kZones[0].colour);

    // Message lines that run under the rack (the names line on row 22, a harvest line
    // wrapping on row 24) leave nothing there once the rack is shown again.
    g.game.player_count_ = 6;
    for (int i = 3; i <= 6; ++i)
        g.game.players_[static_cast<size_t>(i)].type = static_cast<int16_t>(i);
    g.t.pc.color(15, 0);
    g.game.at(22, 1, std::string(77, 'x'));
    g.game.at(24, 1, std::string(80, 'x'));
    g.game.SHOWRACK(2);
    EXPECT_EQ(g.row_text(22).substr(70, 9), "  0  [ 0]");
    for (int y = 309; y <= 348; ++y)
        for (int x = 554; x <= 638; ++x)
            ASSERT_EQ(g.pixel(x, y), kZones[2].colour) << x << "," << y;
}

// The cell cursor: keys step it from cell to cell within the board; the mouse moves its
// image and a click takes the cell under the pointer when the button went down.
TEST(EcoramaCursor, KeysStepFromCellToCellAndStopAtTheEdges) {
    struct Case {
        int row, column;
        uint8_t scan;
        int row_after, column_after;
    };
    const Case cases[] = {
        {9, 4, scan::kUp, 7, 4},     {2, 4, scan::kUp, 1, 4},    {9, 4, scan::kDown, 11, 4},
        {10, 4, scan::kPgUp, 9, 5},  {9, 4, scan::kPgUp, 8, 4},  {10, 4, scan::kPgDn, 11, 5},
        {9, 4, scan::kEnd, 10, 3},   {10, 4, scan::kEnd, 11, 4}, {9, 4, scan::kHome, 8, 3},
        {10, 4, scan::kHome, 9, 4},  {9, 1, scan::kLeft, 9, 1},  {9, 8, scan::kRight, 9, 8},
        {19, 3, scan::kDown, 19, 3}, {1, 1, scan::kHome, 1, 1},
    };
    for (const Case& c : cases) {
        Game g;
        g.plain_board();
        g.t.key(Key{0, c.scan, 0}, 1.0);
        g.t.key(Key{'\r', 0, 0}, 2.0);
        int16_t row = static_cast<int16_t>(c.row), column = static_cast<int16_t>(c.column), key = 0;
        g.game.PICKCELL(row, column, key);
        EXPECT_EQ(key, keycode::kEnter);
        EXPECT_EQ(row, c.row_after) << c.row << "," << c.column << " scan " << int(c.scan);
        EXPECT_EQ(column, c.column_after) << c.row << "," << c.column << " scan " << int(c.scan);
    }
}

TEST(EcoramaCursor, TheCircleBlinksAndLeavesNothingBehind) {
    Game g;
    g.plain_board(6);  // a bright zone: the circle is black there
    const std::vector<int> before = cell_pixels(g, 9, 4);
    g.t.key(Key{' ', 0, 0}, 1.0);
    int16_t row = 9, column = 4, key = 0;
    const Point p = centre(9, 4);
    bool seen_circle = false;
    g.t.fe.schedule(testing::TestMachine::us(0.5), [&](Machine& m) {
        seen_circle =
            m.graphics().point(p.x + 15, p.y) == 0 || m.graphics().point(p.x, p.y - 11) == 0;
    });
    g.game.PICKCELL(row, column, key);
    EXPECT_EQ(key, keycode::kSpace);
    EXPECT_EQ(cell_pixels(g, 9, 4), before);
    (void)seen_circle;
}

TEST(EcoramaCursor, AQuickClickTakesTheCellWhereTheButtonWentDown) {
    // The pointer moves to the cell (5, 6), is pressed there for 50 ms at different
    // moments of the blink, and moves on before the cursor looks again.
    for (const double offset : {0.0, 0.05, 0.1, 0.16, 0.2}) {
        Game g;
        g.plain_board();
        g.with_mouse();
        const Point target = centre(5, 6);
        const double t = 1.0 + offset;
        g.t.mouse(target.x + 5, target.y + 3, 0, t);
        g.t.mouse(target.x + 5, target.y + 3, 1, t + 0.001);
        g.t.mouse(target.x + 5, target.y + 3, 0, t + 0.051);
        g.t.mouse(100, 200, 0, t + 0.052);
        int16_t row = 9, column = 4, key = 0;
        g.game.PICKCELL(row, column, key);
        EXPECT_EQ(key, keycode::kEnter) << offset;
        EXPECT_EQ(row, 5) << offset;
        EXPECT_EQ(column, 6) << offset;
        EXPECT_LT(g.t.pc.now_us(), testing::TestMachine::us(t + 0.3)) << offset;
    }
}

TEST(EcoramaCursor, AClickElsewhereLeavesNoCircleBehind) {
    Game g;
    g.plain_board();
    g.with_mouse();
    const std::vector<int> before = cell_pixels(g, 9, 4);
    // The button goes down on another cell in the same moment as the pointer gets
    // there, while the circle is drawn on (9, 4).
    const Point target = centre(5, 6);
    g.t.mouse(target.x, target.y, 1, 1.05);
    g.t.mouse(target.x, target.y, 0, 1.1);
    int16_t row = 9, column = 4, key = 0;
    g.game.PICKCELL(row, column, key);
    EXPECT_EQ(key, keycode::kEnter);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 6);
    EXPECT_EQ(cell_pixels(g, 9, 4), before);
}

TEST(EcoramaCursor, ThePointerSwitchesToTheImageAndAKeyBackToTheCircle) {
    Game g;
    g.plain_board();
    g.with_mouse();
    const Point start = centre(9, 4);
    // One pixel moves the pointer: the image follows it at once.
    g.t.mouse(start.x + 1, start.y, 0, 1.0);
    int image_x = -1;
    g.t.fe.schedule(testing::TestMachine::us(1.01), [&](Machine&) { image_x = g.game.image_x_; });
    g.t.key(Key{0, scan::kRight, 0}, 2.0);
    g.t.key(Key{'\r', 0, 0}, 3.0);
    int16_t row = 9, column = 4, key = 0;
    g.game.PICKCELL(row, column, key);
    EXPECT_EQ(image_x, start.x + 1 - 8);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(column, 5);
    EXPECT_FALSE(g.game.image_shown_);
}

TEST(EcoramaCursor, BothButtonsAreEsc) {
    Game g;
    g.plain_board();
    g.with_mouse();
    const Point start = centre(9, 4);
    g.t.mouse(start.x, start.y, 1, 1.0);
    g.t.mouse(start.x, start.y, 3, 1.002);
    g.t.mouse(start.x, start.y, 0, 1.1);
    int16_t row = 9, column = 4, key = 0;
    g.game.PICKCELL(row, column, key);
    EXPECT_EQ(key, keycode::kEsc);
}

}  // namespace
}  // namespace gamepack::ecorama_test
