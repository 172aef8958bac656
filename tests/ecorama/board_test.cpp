// The Biosphere: invariants over many generated boards, the cell under a pixel, the
// zone table against the picture, and the neighbour rule.
#include <gtest/gtest.h>

#include "support.h"
#include "support/program_run.h"

namespace gamepack::ecorama_test {
namespace {

bool on_outer_edge(CellRef c) {
    return c.row == 1 || c.row == kRows || (c.row % 2 == 1 && c.column == 1) ||
           (c.row % 2 == 0 && c.column == kColumns);
}

bool neighbours(CellRef a, CellRef b) {
    const int e = a.row % 2 == 0 ? 1 : 0;
    const int steps[6][2] = {{a.row - 2, a.column},         {a.row + 2, a.column},
                             {a.row - 1, a.column + e},     {a.row + 1, a.column + e},
                             {a.row - 1, a.column - 1 + e}, {a.row + 1, a.column - 1 + e}};
    for (const auto& s : steps)
        if (s[0] == b.row && s[1] == b.column) return true;
    return false;
}

TEST(EcoramaBoard, GeneratedBoardsKeepTheirCoastOnTheEdgeAndTheirCountsTrue) {
    Game g;
    const int boards = testing::kSanitizedBuild ? 300 : 3000;
    for (int seed = 0; seed < boards; ++seed) {
        g.generate(seed);
        int water = 0;
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                const bool wet = g.game.owner_[r][c] == kWater;
                water += wet;
                // The zone table and the picture agree, and so does the owner table.
                ASSERT_EQ(g.game.zone_colour(r, c), g.game.zone_pixel_colour(r, c))
                    << "seed " << seed << " cell " << r << "," << c;
                ASSERT_EQ(wet, g.game.zone_colour(r, c) == kWater);
                ASSERT_EQ(g.game.size_[r][c], 0);
            }
        }
        ASSERT_EQ(g.game.active_cells_, kCells - water) << "seed " << seed;
        ASSERT_EQ(static_cast<int>(g.game.coast_log_.size()), water) << "seed " << seed;
        ASSERT_TRUE(g.row_text(22).starts_with("There are " + std::to_string(g.game.active_cells_) +
                                               " active bio-zones."));
        // Seeds on the outer edge, never column 8 of rows 1 and 19; every walk step to
        // a neighbouring cell that was dry.
        CellRef previous{};
        for (const auto& w : g.game.coast_log_) {
            ASSERT_NE(w.cell.row, 0) << "seed " << seed;
            if (w.seed) {
                ASSERT_TRUE(on_outer_edge(w.cell)) << "seed " << seed;
                ASSERT_FALSE((w.cell.row == 1 || w.cell.row == kRows) && w.cell.column == 8);
            } else {
                ASSERT_TRUE(neighbours(previous, w.cell)) << "seed " << seed;
            }
            previous = w.cell;
        }
        int walk = 0, walk_length = 0;
        for (const auto& w : g.game.coast_log_) {
            if (w.walk != walk) walk = w.walk, walk_length = 0;
            ASSERT_LE(++walk_length, 4) << "seed " << seed;
        }
    }
}

TEST(EcoramaBoard, TheCellUnderEveryPixelInsideAnOutlineIsThatCell) {
    Game g;
    g.plain_board(1);
    GraphicsScreen& screen = g.t.pc.graphics();
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            // Paint the cell alone and find what the paint reached.
            const Point s = fill_seed(r, c);
            screen.paint(s.x, s.y, 2, 0);
            const Point p = centre(r, c);
            int reached = 0;
            for (int y = p.y - 15; y <= p.y + 15; ++y) {
                for (int x = p.x - 25; x <= p.x + 25; ++x) {
                    if (screen.point(x, y) != 2) continue;
                    ++reached;
                    const CellRef cell = cell_of(x, y);
                    ASSERT_TRUE(cell.row == r && cell.column == c)
                        << x << "," << y << " in " << r << "," << c << " gave " << cell.row << ","
                        << cell.column;
                }
            }
            ASSERT_GT(reached, 500);
            screen.paint(s.x, s.y, 1, 0);
            const CellRef at_centre = cell_of(p.x, p.y);
            EXPECT_TRUE(at_centre.row == r && at_centre.column == c);
        }
    }
    // Pixels on outlines and beyond the board belong to the nearest cell.
    const CellRef corner = cell_of(0, 0);
    EXPECT_TRUE(corner.row == 1 && corner.column == 1);
    const CellRef far = cell_of(483, 349);
    EXPECT_TRUE(far.row == kRows && far.column == kColumns);
    const Point top = centre(5, 3);
    const CellRef on_top_edge = cell_of(top.x, top.y - 14);  // shared with (3, 3)
    EXPECT_TRUE((on_top_edge.row == 5 || on_top_edge.row == 3) && on_top_edge.column == 3);
}

TEST(EcoramaBoard, NeighboursClampAtTheEdges) {
    Game g;
    struct Case {
        int row, column, direction;
        int out_direction, r1, c1, r2, c2;
        float parity;
    };
    const Case cases[] = {
        {10, 4, 1, 1, 8, 4, 6, 4, 0},      // inside, an even row
        {9, 4, 2, 2, 8, 4, 7, 5, 0.5f},    // up right from an odd row
        {10, 4, 3, 3, 11, 5, 12, 5, 0},    // down right from an even row
        {9, 4, 5, 5, 10, 3, 11, 3, 0.5f},  // down left from an odd row
        {2, 1, 6, 6, 1, 1, 1, 1, 0},       // both bounds of the second step: negated twice
        {1, 5, 1, 0, 1, 5, 1, 5, 0.5f},    // the first step off the board
        {3, 5, 1, -1, 1, 5, 1, 5, 0.5f},   // only the first step on the board
        {18, 8, 3, 0, 19, 8, 19, 8, 0},    // right off the even row's end
        {17, 8, 4, -4, 19, 8, 19, 8, 0.5f},
        {9, 1, 5, 0, 10, 1, 11, 1, 0.5f},  // odd row, column 1: down left is off
    };
    for (const Case& c : cases) {
        int16_t row = static_cast<int16_t>(c.row), column = static_cast<int16_t>(c.column),
                direction = static_cast<int16_t>(c.direction), r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        float parity = -1;
        g.game.NEIGHBOURS(row, column, direction, parity, r1, c1, r2, c2);
        EXPECT_EQ(direction, c.out_direction) << c.row << "," << c.column << " d" << c.direction;
        EXPECT_EQ(r1, c.r1) << c.row << "," << c.column << " d" << c.direction;
        EXPECT_EQ(c1, c.c1) << c.row << "," << c.column << " d" << c.direction;
        EXPECT_EQ(r2, c.r2) << c.row << "," << c.column << " d" << c.direction;
        EXPECT_EQ(c2, c.c2) << c.row << "," << c.column << " d" << c.direction;
        EXPECT_EQ(parity, c.parity);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

}  // namespace
}  // namespace gamepack::ecorama_test
