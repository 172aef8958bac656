// HARVEST and FAMINE on a board whose rows run through the six zones in turn (row r
// is zone (r - 1) % 6 + 1), so that whichever zone the drum picks, the markers in it
// are known.
#include <gtest/gtest.h>

#include "support.h"

namespace gamepack::ecorama_test {
namespace {

// The zone the event named on row 22 ("All creatures in the MEADOW ...").
int named_zone(const Game& g) {
    const std::string name = g.row_text(22).substr(43, 6);
    for (int z = 1; z <= 6; ++z)
        if (name == kZones[static_cast<size_t>(z)].name) return z;
    return 0;
}

int sum_of_sizes(const Game& g, int player) {
    int sum = 0;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            if (g.game.owner_[r][c] == player) sum += static_cast<int>(g.game.size_[r][c]);
    return sum;
}

// Markers of sizes 2, 2 and 1 in every zone (rows 1 to 6, columns 1 to 3).
void markers_in_every_zone(Game& g, int player) {
    for (int r = 1; r <= 6; ++r) {
        g.put(player, 2, r, 1);
        g.put(player, 2, r, 2);
        g.put(player, 1, r, 3);
    }
}

TEST(EcoramaHarvest, APersonAddsHisMarkersScoresThemAndGrowsTheRestTwiceScored) {
    Game g;
    g.plain_board(0);
    markers_in_every_zone(g, 1);
    auto& p = g.game.players_[1];
    p.reserve = 2;
    p.population = static_cast<float>(sum_of_sizes(g, 1));
    g.game.current_ = 1;
    // The cursor starts on (9, 4): Enter places there, Right and Enter next to it, then
    // three spaces grow that one; a key for the bar at the end.
    const double t0 = g.t.pc.now_us() / 1e6;
    const char* keys[] = {"\r", "R", "\r", " ", " ", " "};
    double at = t0 + 100;
    for (const char* k : keys) {
        if (k[0] == 'R')
            g.t.key(Key{0, scan::kRight, 0}, at);
        else
            g.t.key(Key{static_cast<uint8_t>(k[0]), 0, 0}, at);
        at += 1;
    }
    g.t.key(Key{'x', 0, 0}, at + 10);
    g.game.HARVEST();
    ASSERT_NE(named_zone(g), 0);
    EXPECT_EQ(p.score, 5 + 3);
    EXPECT_EQ(p.reserve, 0);
    EXPECT_EQ(p.moves, 0);
    EXPECT_EQ(g.game.owner_[9][4], 1);
    EXPECT_EQ(g.game.size_[9][4], 1);
    EXPECT_EQ(g.game.size_[9][5], 4);
    EXPECT_EQ(g.game.players_[2].score, 0);
}

TEST(EcoramaHarvest, TheComputerPlacesAndGrowsAtRandomAndScoresOnlyOnce) {
    Game g;
    g.plain_board(0);
    markers_in_every_zone(g, 2);
    auto& c = g.game.players_[2];
    c.reserve = 2;
    c.population = static_cast<float>(sum_of_sizes(g, 2));
    const int on_board = static_cast<int>(c.on_board);
    const int sizes = sum_of_sizes(g, 2);
    g.game.current_ = 1;
    g.t.key(Key{'x', 0, 0}, 300);
    g.game.HARVEST();
    ASSERT_NE(named_zone(g), 0);
    EXPECT_EQ(c.score, 5);
    EXPECT_EQ(c.reserve, 0);
    EXPECT_EQ(c.on_board, on_board + 2);
    EXPECT_EQ(sum_of_sizes(g, 2), sizes + 2 + 3);
    EXPECT_EQ(g.game.players_[1].score, 0);
}

TEST(EcoramaHarvest, GrowingEndsWhenNoMarkerCanGrow) {
    // The player's markers are too big to grow: the harvest does not wait for ever. A
    // person scores his moves left a second time, the computer does not.
    struct Case {
        int player;
        float score;
    };
    for (const Case c : {Case{1, 16}, Case{2, 8}}) {
        Game g;
        g.plain_board(0);
        for (int r = 1; r <= 6; ++r) g.put(c.player, 8, r, 1);
        auto& p = g.game.players_[static_cast<size_t>(c.player)];
        p.reserve = 0;
        p.population = 0;
        g.game.current_ = 1;
        g.t.key(Key{'x', 0, 0}, 200);
        g.game.HARVEST();
        EXPECT_EQ(p.score, c.score) << c.player;
        EXPECT_EQ(p.moves, 8) << c.player;
        EXPECT_LT(g.t.pc.now_us(), 250 * 1'000'000LL) << c.player;
    }
}

TEST(EcoramaFamine, EveryMarkerInTheZonePerishesWhoeverOwnsIt) {
    Game g;
    g.plain_board(0);
    for (int r = 1; r <= 12; ++r) {
        g.put(1, 1, r, 4);
        g.put(2, 2, r, 6);
    }
    g.game.current_ = 1;
    g.t.key(Key{'x', 0, 0}, 300);
    g.game.FAMINE();
    const int zone = named_zone(g);
    ASSERT_NE(zone, 0);
    EXPECT_EQ(g.row_text(22).substr(22, 40), std::string("All creatures in the ") +
                                                 kZones[static_cast<size_t>(zone)].name +
                                                 " must perish.");
    for (int r = 1; r <= 12; ++r) {
        const bool struck = (r - 1) % 6 + 1 == zone;
        EXPECT_EQ(g.game.owner_[r][4], struck ? 0 : 1) << r;
        EXPECT_EQ(g.game.owner_[r][6], struck ? 0 : 2) << r;
    }
    EXPECT_EQ(g.game.players_[1].on_board, 10);
    EXPECT_EQ(g.game.players_[1].reserve, 28 - 10);
    EXPECT_EQ(g.game.players_[2].reserve, 24 - 10);
    EXPECT_EQ(g.game.cursor_row_, 9);
    EXPECT_EQ(g.game.cursor_column_, 4);
}

}  // namespace
}  // namespace gamepack::ecorama_test
