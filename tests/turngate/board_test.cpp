// The board's guarantees over many seeded games: no fill ever leaves the play area
// for the outside of the frame or the side panel, the walls' channels stay sealed from
// the rooms once the set-up has turned the turnstiles, the floor starts green, and
// every room can be reached.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "console/keyboard.h"
#include "support.h"

namespace gamepack::turngate_test {
namespace {

constexpr int kW = GraphicsScreen::kWidth;

#if defined(__SANITIZE_ADDRESS__)
#define TURNGATE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TURNGATE_SANITIZED 1
#endif
#endif

// Thousands of games where it is quick; a few hundred under the sanitizers.
#ifdef TURNGATE_SANITIZED
constexpr int kSeeds = 300;
#else
constexpr int kSeeds = 2000;
#endif

// The pixels on the far side of the frame and of the separator (outside the board and
// inside the side panel), and the walls' channels, on the bare board drawn in colour 3
// with every plug set.
struct Regions {
    std::vector<uint8_t> beyond, channels;
};

Regions regions_of(const Board& board) {
    Game g(board);
    g.draw_board();
    GraphicsScreen& s = g.t.pc.graphics();
    Regions r;
    r.beyond.assign(kW * GraphicsScreen::kHeight, 0);
    r.channels.assign(kW * GraphicsScreen::kHeight, 0);
    for (const int at : fill_region(s, 0, 0, 3)) r.beyond[at] = 1;
    for (const int row : {3, 8, 15, 19, 23}) {
        for (const int at : fill_region(s, 8 * 78 + 7, 14 * (row - 1) + 1, 3)) r.beyond[at] = 1;
    }
    s.pset(144, 146, 3);
    s.pset(145, 146, 3);
    for (const Turnstile& t : kTurnstiles) {
        const int x = 8 * t.column - 4, y = 14 * t.row - 8;
        s.pset(x, y - 21, 3);
        s.pset(x + 28, y, 3);
        s.pset(x, y + 22, 3);
        s.pset(x - 29, y, 3);
    }
    for (const int at : fill_region(s, 4, 340, 3)) r.channels[at] = 1;
    return r;
}

// How many pixels of the region lie in the mask.
int overlap(const std::vector<int>& region, const std::vector<uint8_t>& mask) {
    int n = 0;
    for (const int at : region) n += mask[static_cast<size_t>(at)];
    return n;
}

TEST(TurngateBoardInvariant, FillsStayOnTheBoardOverManySeededGames) {
    const Board board = shipped_board();
    const Regions regions = regions_of(board);
    int fills = 0, unlocks = 0, restores = 0;
    for (int seed = 0; seed < kSeeds; ++seed) {
        Game g(board);
        g.t.pc.random().seed(seed);
        GraphicsScreen& screen = g.t.pc.graphics();
        g.game.before_fill = [&](int x, int y, int colour, int border) {
            if (border != 3) return;  // a lock's own small box
            ++fills;
            const auto region = fill_region(screen, x, y, border);
            ASSERT_EQ(overlap(region, regions.beyond), 0)
                << "seed " << seed << " fill from " << x << "," << y << " colour " << colour;
            if (x == 4 && y == 340) {
                ++restores;
                // The restore runs along the walls only.
                ASSERT_EQ(overlap(region, regions.channels), static_cast<int>(region.size()))
                    << "seed " << seed;
            } else if (colour != 10) {
                ++unlocks;
                ASSERT_EQ(overlap(region, regions.channels), 0) << "seed " << seed;
            }
        };
        g.game.set_up_game();

        // Every floor cell still blank and not under a turnstile starts green.
        for (int r = kTopRow; r <= kBottomRow; ++r) {
            for (int c = kLeftColumn; c <= kRightColumn; ++c) {
                if (g.game.board_at(r, c) == kFloor && !covered_by_turnstile(r, c)) {
                    ASSERT_EQ(g.cell_pixel(r, c, 4, 7), 10)
                        << "seed " << seed << " cell " << r << "," << c;
                }
            }
        }
        // Open a few locks, some while a message breaks row 25, with spins between.
        int opened = 0;
        for (int r = kTopRow; r <= kBottomRow && opened < 3; ++r) {
            for (int c = kLeftColumn; c <= kRightColumn && opened < 3; ++c) {
                const unsigned char code = g.game.board_at(r, c);
                if (code < 'A' || code > 'F') continue;
                if (opened == 1) {
                    g.game.pc.color(15, 0);
                    g.game.write_at(25, 20, " < You are in the doorway! > ");
                }
                g.game.unlock(code - 56, r, c);
                g.game.set_board(r, c, kFloor);
                g.game.spin();
                ++opened;
            }
        }
        g.game.pc.color(12, 0);
        g.game.write_at(25, 20, " < Your score is too low for Winner's Circle! > ");
        g.game.restore_row_25();

        // Every tenth game is also played with random keys, all keys held, so that
        // locks open in play, between messages and the pace display.
        if (seed % 10 != 0) continue;
        for (int colour = 9; colour <= 14; ++colour)
            g.game.set_board(colour - 3, kSlotColumn, kKeyGlyph);
        g.game.pace_ = Fixed::from_raw(500);
        std::mt19937 rng(static_cast<unsigned>(seed));
        const std::array<Key, 12> keys{Key{0, scan::kUp, 0},   Key{0, scan::kDown, 0},
                                       Key{0, scan::kLeft, 0}, Key{0, scan::kRight, 0},
                                       Key{0, scan::kHome, 0}, Key{0, scan::kEnd, 0},
                                       Key{0, scan::kPgUp, 0}, Key{0, scan::kPgDn, 0},
                                       Key{'s', 0, 0},         Key{9, 0, 0},
                                       Key{' ', 0, 0},         Key{0, scan::kShiftTab, 0}};
        for (int step = 0; step < 400; ++step) {
            if (step % 3 == 0) g.t.pc.keyboard().push(keys[rng() % keys.size()]);
            g.game.step_count_ = -1000;  // the game never ends for want of points
            if (g.game.play_step() && g.game.gem_count_ <= 0) g.game.gem_count_ = 5;
        }
    }
    // Every game opened locks and restored row 25.
    EXPECT_GT(unlocks, kSeeds);
    EXPECT_GT(restores, kSeeds);
    EXPECT_GT(fills, 2 * kSeeds);
}

TEST(TurngateBoardInvariant, EveryFloorCellReachesEveryOtherWithAllKeysAndNoTurnstiles) {
    const Board board = shipped_board();
    const auto open = [&](int r, int c) {
        if (r < kTopRow || r > kBottomRow || c < kLeftColumn || c > kRightColumn) return false;
        const unsigned char code = static_cast<unsigned char>(board[r - 1][c - 1]);
        return code == kFloor || code == kEntrance || covered_by_turnstile(r, c);
    };
    std::set<std::pair<int, int>> cells;
    for (int r = kTopRow; r <= kBottomRow; ++r) {
        for (int c = kLeftColumn; c <= kRightColumn; ++c) {
            if (open(r, c)) cells.insert({r, c});
        }
    }
    ASSERT_FALSE(cells.empty());
    std::set<std::pair<int, int>> seen{*cells.begin()};
    std::deque<std::pair<int, int>> queue{*cells.begin()};
    while (!queue.empty()) {
        const auto [r, c] = queue.front();
        queue.pop_front();
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if (open(r + dr, c + dc) && seen.insert({r + dr, c + dc}).second)
                    queue.emplace_back(r + dr, c + dc);
            }
        }
    }
    EXPECT_EQ(seen.size(), cells.size());
}

}  // namespace
}  // namespace gamepack::turngate_test
