// A person's turn by the keys: a capture, Esc ending the move phase and then the game,
// the play-again question, and the end-of-game screen.
#include <gtest/gtest.h>

#include <functional>

#include "support.h"

namespace gamepack::ecorama_test {
namespace {

// Plays turns by queueing keys, each with a time in seconds on the test machine's clock, and then
// calling the game routine that reads them. Keys are queued before the call because the routine
// takes its input while it runs; the board, score and screen are checked after it returns.
// scan_key makes a key that has a scan code but no character, as the arrow keys do.
Key scan_key(uint8_t code) {
    return Key{0, code, 0};
}

TEST(EcoramaTurn, APersonCapturesByKeysAndKeepsTheMovesLeftAfterEsc) {
    Game g;
    g.plain_board();
    g.put(1, 2, 9, 4);
    g.put(1, 1, 15, 7);
    g.put(2, 2, 7, 4);
    auto& p = g.game.players_[1];
    p.moves = 3;
    g.game.current_ = 1;
    g.game.cursor_row_ = 9, g.game.cursor_column_ = 4;
    g.t.key(Key{'\r', 0, 0}, 1);      // the marker under the cursor
    // Each Up moves the cursor one cell, which is two rows: 9 to 7, then 7 to 5.
    g.t.key(scan_key(scan::kUp), 2);  // its destination: two cells up, over (7, 4)
    g.t.key(scan_key(scan::kUp), 3);
    g.t.key(Key{'\r', 0, 0}, 4);
    g.t.key(Key{27, 0, 0}, 6);  // Esc on the grown marker, too big for the move left
    EXPECT_TRUE(g.game.move_phase());
    EXPECT_EQ(p.score, 2);
    // The jump used two of the three moves. Esc leaves the last one unspent, and move_phase still
    // returns true, so the game goes on.
    EXPECT_EQ(p.moves, 1);
    EXPECT_EQ(p.escapes, 1);
    EXPECT_EQ(g.game.owner_[5][4], 1);
    EXPECT_EQ(g.game.size_[5][4], 3);
    EXPECT_EQ(g.game.owner_[7][4], 0);
    EXPECT_EQ(g.game.players_[2].reserve, 24);
    EXPECT_EQ(g.game.players_[2].on_board, 0);

    // Esc in a later move phase, with no refused choice between, ends the game.
    p.moves = 2;
    g.game.cursor_row_ = 15, g.game.cursor_column_ = 7;
    // Key times are absolute and the first phase has moved the clock on, so this key is set one
    // second from now.
    g.t.key(Key{27, 0, 0}, g.t.pc.now_us() / 1e6 + 1);
    EXPECT_FALSE(g.game.move_phase());
}

TEST(EcoramaTurn, TwoMovesStepASizeOneMarkerTwice) {
    Game g;
    g.plain_board();
    g.put(1, 1, 9, 4);
    g.game.players_[1].moves = 2;
    g.game.cursor_row_ = 9, g.game.cursor_column_ = 4;
    const std::pair<uint8_t, double> keys[] = {{'\r', 1}, {'D', 2}, {'\r', 3},
                                               {'\r', 4}, {'D', 5}, {'\r', 6}};
    // 'D' in the table stands for the Down arrow and is never sent as a letter. The cursor stays
    // with the marker after a move, so the Enter at 4 picks it up again: row 9 to 11, then 11 to
    // 13.
    for (const auto& [k, at] : keys) g.t.key(k == 'D' ? scan_key(scan::kDown) : Key{k, 0, 0}, at);
    EXPECT_TRUE(g.game.move_phase());
    EXPECT_EQ(g.game.owner_[13][4], 1);
    EXPECT_EQ(g.game.players_[1].moves, 0);
}

TEST(EcoramaTurn, APersonWithNoMoveIsToldSoAndTheTurnPasses) {
    // P1 has 3 moves. His size-1 marker at (10, 4) is boxed in: water on its six sides.
    struct Case {
        const char* what;
        std::function<void(Game&)> more;
        bool passes;
    };
    const Case cases[] = {
        {"boxed in", [](Game&) {}, true},
        // A marker with room to step, too big for the 3 moves: no help is drawn either.
        {"the free one too big", [](Game& g) { g.put(1, 4, 3, 2); }, true},
        {"a free step", [](Game& g) { g.put(1, 1, 3, 2); }, false},
        // No marker fits the moves: choosing one draws the help (Divine Intervention
        // or not), as before.
        {"all too big",
         [](Game& g) {
             int16_t owner = 0;
             g.game.REMOVEMARKER(owner, 10, 4);
             g.put(1, 4, 10, 4);
         },
         false},
        // A jump over his own marker (too big to move itself) into an empty cell is a move.
        {"a jump",
         [](Game& g) {
             g.put(1, 1, 16, 6);
             g.put(1, 4, 15, 6);
             for (const auto& [r, col] : {std::pair{14, 6}, std::pair{18, 6}, std::pair{15, 7},
                                          std::pair{17, 7}, std::pair{17, 6}})
                 g.water(r, col);
         },
         false},
    };
    for (const Case& c : cases) {
        Game g;
        g.plain_board();
        g.put(1, 1, 10, 4);
        for (const auto& [r, col] : {std::pair{8, 4}, std::pair{12, 4}, std::pair{9, 5},
                                     std::pair{11, 5}, std::pair{9, 4}, std::pair{11, 4}})
            g.water(r, col);
        c.more(g);
        auto& p = g.game.players_[1];
        g.game.current_ = 1;
        g.game.cursor_row_ = 10, g.game.cursor_column_ = 4;
        // Passing is not Esc: twice in a row never ends the game.
        for (int turn = 0; turn < (c.passes ? 2 : 1); ++turn) {
            p.moves = 3;
            const double t0 = g.t.pc.now_us() / 1e6;
            if (!c.passes) g.t.key(Key{27, 0, 0}, t0 + 5);  // he is asked, and leaves
            std::string said;
            g.t.fe.schedule(testing::TestMachine::us(t0 + 1),
                            [&](Machine&) { said = g.row_text(23); });
            const bool goes_on = g.game.move_phase();
            if (!c.passes) {
                EXPECT_NE(said.find("position the circle to select marker"), std::string::npos)
                    << c.what << ": " << said;
                continue;
            }
            EXPECT_TRUE(goes_on) << c.what;
            EXPECT_EQ(p.moves, 0) << c.what;
            EXPECT_EQ(p.escapes, 0) << c.what;
            EXPECT_EQ(said.substr(0, 30), "P1, you can't find a move!    ") << c.what;
            EXPECT_EQ(g.t.pc.cell(23, 1).fg, 14) << c.what;
            // The message stays a moment, as the computer's does, with its beeps.
            EXPECT_GE(g.t.pc.now_us() / 1e6 - t0, 2) << c.what;
            EXPECT_LT(g.t.pc.now_us() / 1e6 - t0, 4) << c.what;
            EXPECT_EQ(g.row_text(12).substr(75, 4), "[ 0]") << c.what;
        }
    }
}

TEST(EcoramaTurn, EscAtTheSpinEndsTheGame) {
    Game g;
    g.plain_board();
    g.put(1, 1, 9, 4);
    g.t.key(Key{27, 0, 0}, 1);
    EXPECT_FALSE(g.game.TAKETURN());
    EXPECT_EQ(g.row_text(24).substr(9, 40), "It's your turn P1.  Press <ENTER> to spi");
}

// A waiting n or N turns the default to no, which the capital in the prompt shows and a plain
// Enter accepts. A typed y still overrides it, and another waiting key such as x changes nothing.
TEST(EcoramaTurn, AWaitingNMakesThePlayAgainDefaultNo) {
    struct Case {
        const char* waiting;
        char answer;
        bool again;
        const char* prompt;
    };
    const Case cases[] = {
        {"", '\r', true, " (Y/n)?"},
        {"n", '\r', false, " (y/N)?"},
        {"N", 'y', true, " (y/N)?"},
        {"x", '\r', true, " (Y/n)?"},
    };
    for (const Case& c : cases) {
        Game g;
        g.t.push_now(c.waiting);
        g.t.key(Key{static_cast<uint8_t>(c.answer), 0, 0}, 1);
        std::string prompt;
        // The prompt is read at half a second, while play_again is still waiting for the answer
        // due at one second.
        g.t.fe.schedule(testing::TestMachine::us(0.5),
                        [&](Machine&) { prompt = g.row_text(25).substr(37, 7); });
        EXPECT_EQ(g.game.play_again(), c.again) << c.waiting;
        EXPECT_EQ(prompt, c.prompt) << c.waiting;
    }
}

TEST(EcoramaEndGame, TheSoleSurvivorWinsFiftyAndTheScoresShowInTheRack) {
    Game g;
    g.plain_board();
    g.game.players_[1].score = 7;
    g.game.players_[2].score = 3;
    g.game.ENDGAME(1);
    EXPECT_EQ(g.row_text(22).substr(19, 40), "The only survivor in the Biosphere is P1");
    EXPECT_EQ(g.row_text(23).substr(19, 33), "Ecorama declares P1 the WINNER!  ");
    // Cells count from 1 and row_text from 0. The text starts at screen column 20 and the name 17
    // characters later, so column 37 is the P of P1.
    EXPECT_EQ(g.t.pc.cell(23, 37).fg, kZones[1].colour);
    EXPECT_EQ(g.game.players_[1].score, 57);
    EXPECT_EQ(g.row_text(12).substr(70, 3), " 57");
    EXPECT_EQ(g.row_text(14).substr(70, 3), "  3");
    EXPECT_EQ(g.game.top_scorer(), 1);

    // A fresh game, so the 57 points above can't make anyone the top scorer. Players count from 1,
    // which leaves 0 to mean nobody.
    Game none;
    none.plain_board();
    none.game.ENDGAME(kNobodySurvived);
    EXPECT_EQ(none.row_text(22).substr(19, 44), "All creatures in the Biosphere have expired.");
    EXPECT_EQ(none.game.top_scorer(), 0);
}

TEST(EcoramaEndGame, WithoutComparingTheEndStaysUntilAKeyOrAFewSeconds) {
    struct Case {
        double key_s;  // after the end's notes; 0: no key
        double held_s;
        bool again;  // the answer Enter gives to the play-again question after it
    };
    // A key ends the hold and counts as typed ahead for the question: a waiting N
    // makes its default No.
    for (const Case c : {Case{0, 5, true}, Case{1, 1, false}}) {
        Game g;
        g.plain_board();
        g.put(1, 1, 9, 4);
        g.game.ENDGAME(1);
        const double t0 = g.t.pc.now_us() / 1e6;
        std::string shown;
        g.t.fe.schedule(testing::TestMachine::us(t0 + 0.9),
                        [&](Machine&) { shown = g.row_text(22) + g.row_text(23); });
        if (c.key_s > 0) g.t.key(Key{'n', 0, 0}, t0 + c.key_s);
        g.game.COMPARESCORE(1);
        EXPECT_NEAR(g.t.pc.now_us() / 1e6 - t0, c.held_s, 0.1) << c.key_s;
        EXPECT_NE(shown.find("The only survivor in the Biosphere is P1"), std::string::npos)
            << c.key_s;
        EXPECT_NE(shown.find("Ecorama declares P1 the WINNER!"), std::string::npos) << c.key_s;
        EXPECT_EQ(g.row_text(22).substr(0, 68), std::string(68, ' ')) << c.key_s;
        g.t.key(Key{'\r', 0, 0}, g.t.pc.now_us() / 1e6 + 1);
        EXPECT_EQ(g.game.play_again(), c.again) << c.key_s;
    }
}

}  // namespace
}  // namespace gamepack::ecorama_test
