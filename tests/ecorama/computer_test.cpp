// The computer player's choice of a move, on small fixtures: player 2 is the computer.
#include <gtest/gtest.h>

#include "support.h"

namespace gamepack::ecorama_test {
namespace {

struct Choice {
    int16_t row = 0, column = 0, row2 = 0, column2 = 0;
};

// As the move phase asks: its rows blanked and the cursor on row 23.
Choice choose(Game& g, int moves) {
    g.game.blank_rows(22, 25);
    g.t.pc.locate(23, 1);
    g.game.current_ = 2;
    g.game.players_[2].moves = static_cast<float>(moves);
    Choice c;
    g.game.COMPUTERMOVE(c.row, c.column, c.row2, c.column2);
    return c;
}

TEST(EcoramaComputer, ItCapturesFirstButNeverABiggerMarker) {
    for (int seed = 0; seed < 40; ++seed) {
        Game g;
        g.plain_board();
        g.t.pc.random().seed(seed);
        g.put(2, 3, 10, 4);
        g.put(1, 2, 8, 4);   // capturable: (6, 4) beyond is empty
        g.put(1, 5, 12, 4);  // too big to jump
        g.game.reset_search();
        // The anchor row that the search draws first is not searched itself.
        Random copy = g.t.pc.random();
        copy.draw_between(8, 1, 6);
        copy.draw_between(11, 1, 8);
        const bool anchored_on_it = copy.draw_between(23, 1, 19) == 10;
        const Choice c = choose(g, 3);
        if (anchored_on_it) continue;
        EXPECT_EQ(c.row, 10) << seed;
        EXPECT_EQ(c.column, 4) << seed;
        EXPECT_EQ(c.row2, 6) << seed;
        EXPECT_EQ(c.column2, 4) << seed;
    }
}

TEST(EcoramaComputer, TheRandomPhaseStepsOnlyWhereNoJumpThreatensAndTheFullScanAnywhere) {
    // Own marker at (10, 4); every empty first step has an opponent or water beyond,
    // except up (8, 4) with (6, 4) empty beyond.
    int random_steps = 0;
    for (int seed = 0; seed < 40; ++seed) {
        Game g;
        g.plain_board();
        g.t.pc.random().seed(seed);
        g.put(2, 1, 10, 4);
        g.put(1, 1, 14, 4);  // beyond down (12, 4)
        g.put(1, 1, 8, 5);   // beyond up right (9, 5)
        g.put(1, 1, 12, 5);  // beyond down right (11, 5)
        g.put(1, 1, 12, 3);  // beyond down left (11, 4)
        g.water(8, 3);       // beyond up left (9, 4)
        g.game.reset_search();
        const Choice c = choose(g, 1);
        ASSERT_EQ(c.row, 10);
        ASSERT_EQ(c.column, 4);
        const bool safe = c.row2 == 8 && c.column2 == 4;
        if (g.row_text(23).find("I think I'm in trouble") == std::string::npos &&
            g.row_text(23).find("Not much to choose") == std::string::npos &&
            g.row_text(23).find("What do I do now") == std::string::npos &&
            g.row_text(23).find("I'll try this one") == std::string::npos) {
            EXPECT_TRUE(safe) << seed << " " << c.row2 << "," << c.column2;
            ++random_steps;
        }
        EXPECT_NE(c.row2, 0);
    }
    EXPECT_GT(random_steps, 0);
}

TEST(EcoramaComputer, ARandomPhaseSkipsMarkersTooBigForItsMoves) {
    // A big marker with a free step and a small one boxed in: the computer never picks
    // the big one, so it does not repeat a refused choice for ever.
    Game g;
    g.plain_board();
    g.put(2, 5, 10, 4);
    g.put(2, 1, 2, 2);
    for (const auto& n : {std::pair{1, 2}, std::pair{3, 2}, std::pair{4, 2}, std::pair{1, 1}})
        g.put(1, 1, n.first, n.second);
    g.water(1, 3);
    g.game.reset_search();
    const Choice c = choose(g, 2);
    EXPECT_FALSE(c.row == 10 && c.column == 4 && c.row2 != 0);
}

TEST(EcoramaComputer, AStuckComputerGivesUpItsMovesOrEndsATwoPlayerGame) {
    // One marker, boxed in by water: no move anywhere.
    auto boxed = [](Game& g) {
        g.plain_board();
        g.put(2, 1, 10, 4);
        for (const auto& n : {std::pair{8, 4}, std::pair{12, 4}, std::pair{9, 5}, std::pair{11, 5},
                              std::pair{9, 4}, std::pair{11, 4}})
            g.water(n.first, n.second);
    };
    Game g;
    boxed(g);
    g.game.failures_ = 1;
    // The first stuck moves give up the moves, with a remark.
    for (int move = 1; move <= 2; ++move) {
        g.game.reset_search();
        const Choice c = choose(g, 1);
        EXPECT_EQ(c.row2, 0);
        EXPECT_EQ(g.game.players_[2].moves, 0) << move;
        EXPECT_FALSE(g.game.computer_quit_) << move;
        const std::string row = g.row_text(23);
        EXPECT_TRUE(row.find("I can't find a move!") != std::string::npos ||
                    row.find("I don't know where to go!") != std::string::npos ||
                    row.find("I need some help!") != std::string::npos)
            << row;
    }
    EXPECT_EQ(g.game.failures_, 5);
    // The third ends a two-player game.
    g.game.reset_search();
    choose(g, 1);
    EXPECT_TRUE(g.game.computer_quit_);
    EXPECT_EQ(g.game.failures_, 7);

    // With three players it never ends the game.
    Game three(2, true);
    boxed(three);
    three.game.current_ = 3;
    three.game.failures_ = 1;
    for (int move = 0; move < 6; ++move) {
        three.game.reset_search();
        three.game.players_[3].moves = 1;
        int16_t r = 0, c = 0, r2 = 0, c2 = 0;
        three.put(3, 1, 16 + move % 2, 1 + move);
        three.game.COMPUTERMOVE(r, c, r2, c2);
        EXPECT_FALSE(three.game.computer_quit_);
    }
}

}  // namespace
}  // namespace gamepack::ecorama_test
