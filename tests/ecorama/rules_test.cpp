// The rules of a turn: the draws, the drum, the move geometry, the move check, the
// growth of a marker, the end of a turn and the top scorer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "support.h"

namespace gamepack::ecorama_test {
namespace {

// Each slot's drawn values go into a set, and minimum, maximum and size together show that the
// range is covered with no gaps. DRAWCELL and DRAWEVENT write to the same table, and slot 8 has a
// different range in each, so the values from DRAWEVENT are kept under the slot number plus 100.
TEST(EcoramaDraws, EachSlotCoversItsWholeRangeAndNothingElse) {
    Game g;
    std::array<float, 101> table{};
    std::map<int, std::set<int>> seen;
    int16_t limit = 0;
    for (int i = 0; i < 20000; ++i) {
        g.game.DRAWCELL(table);
        // These slots have to be read before DRAWEVENT runs, because it refills slot 8 of the same
        // table with a draw from 0 to 8 instead of 1 to 8.
        for (int slot : {6, 8, 19}) seen[slot].insert(static_cast<int>(table[slot]));
        g.game.DRAWEVENT(limit, table);
        for (int slot : {0, 1, 2, 3, 4, 8, 20})
            seen[100 + slot].insert(static_cast<int>(table[slot]));
    }
    EXPECT_EQ(limit, 100);  // a limit of 0 is taken as 100
    const std::map<int, std::pair<int, int>> ranges = {
        {6, {1, 6}},   {8, {1, 8}},   {19, {1, 19}}, {100, {0, 100}}, {101, {0, 1}},
        {102, {0, 2}}, {103, {1, 3}}, {104, {1, 4}}, {108, {0, 8}},   {120, {-10, 10}},
    };
    for (const auto& [slot, range] : ranges) {
        EXPECT_EQ(*seen[slot].begin(), range.first) << slot;
        EXPECT_EQ(*seen[slot].rbegin(), range.second) << slot;
        // With both ends seen, the count rules out holes and strays: slot 20 runs from -10 to 10
        // and so needs 10 - (-10) + 1 = 21 different values.
        EXPECT_EQ(static_cast<int>(seen[slot].size()), range.second - range.first + 1) << slot;
    }
}

// The expected stop is worked out beforehand from a copy of the random generator, so the test
// depends on SPIN taking its count as the first draw that fits. A draw added before the count in
// SPIN would put the copy out of step and fail here.
TEST(EcoramaSpin, TheDrumStopsOnItsCountPlusFourAndEachStepLastsA64thNote) {
    Game g;
    for (int i = 0; i < 40; ++i) {
        // Drawing from a copy leaves the machine's own generator where it was, so SPIN then meets
        // the same numbers.
        Random copy = g.t.pc.random();
        int n = 0;
        do {
            // A draw is scaled to a whole number from 0 to 74 and thrown away until it lies within
            // 16 to 64. The rejected draws use up random numbers too, so the loop must repeat them
            // exactly.
            n = static_cast<int>(std::floor(copy.next() * 75));
        } while (n < 16 || n > 64);
        const int64_t t0 = g.t.pc.now_us();
        // -1 lies outside the labels 0 to 7, so a result that SPIN left unset could not pass for a
        // stop.
        int16_t result = -1;
        g.game.SPIN(g.game.sound_, result);
        EXPECT_EQ(result, (n + 4) % 8);
        // Columns count from 1 and the string from 0, so offset 70 is column 71 of the screen.
        EXPECT_EQ(g.row_text(6).substr(70, 9), spin_label(result));
        // A step lasts 60 / 64 / 16 s, about 58.6 ms, so 16 steps take 0.9375 s and 64 take 3.75
        // s. The tolerance grows with the count, 10 ms a step.
        EXPECT_NEAR((g.t.pc.now_us() - t0) / 1e6, n * 60.0 / 64 / 16, 0.01 * n);
    }
    // Over the 49 counts 16 to 64, "[ 4 ]" comes up 7 times and every other label 6.
    std::map<int, int> outcomes;
    for (int n = 16; n <= 64; ++n) ++outcomes[(n + 4) % 8];
    // 49 counts are six full rounds of 8 and one more. The extra one falls on 4 because both ends
    // of the range do: 16 + 4 = 20 and 64 + 4 = 68 each leave 4 when divided by 8.
    for (int label = 0; label < 8; ++label) EXPECT_EQ(outcomes[label], label == 4 ? 7 : 6);
}

// Odd and even rows are staggered by half a cell, so the columns of the diagonal neighbours depend
// on the row's parity: from (10, 4) they are 4 and 5, from (9, 4) they are 3 and 4. Kind 1 is a
// step, 2 a jump and 0 neither.
TEST(EcoramaMoves, StepsJumpsAndTheJumpedCell) {
    struct Case {
        int r, c, r1, c1, kind, jr, jc;
    };
    // A straight jump covers four rows in one column and passes the cell two rows away. A diagonal
    // one covers two rows and one column and passes a cell in the row between, whose column again
    // follows the parity: (10, 4) to (8, 5) passes (9, 5), but (9, 4) to (7, 5) passes (8, 4).
    const Case cases[] = {
        {10, 4, 8, 4, 1, 0, 0},   {10, 4, 12, 4, 1, 0, 0},  {10, 4, 9, 5, 1, 0, 0},
        {10, 4, 11, 5, 1, 0, 0},  {10, 4, 9, 4, 1, 0, 0},   {10, 4, 11, 4, 1, 0, 0},
        {9, 4, 8, 4, 1, 0, 0},    {9, 4, 8, 3, 1, 0, 0},    {9, 4, 10, 3, 1, 0, 0},
        {10, 4, 6, 4, 2, 8, 4},   {10, 4, 14, 4, 2, 12, 4}, {10, 4, 8, 5, 2, 9, 5},
        {10, 4, 12, 3, 2, 11, 4}, {9, 4, 7, 5, 2, 8, 4},    {9, 4, 11, 3, 2, 10, 3},
        {10, 4, 10, 5, 0, 0, 0},  // 64 pixels to the side in the same row
        {10, 4, 13, 4, 0, 0, 0},  // three rows away
        {10, 4, 10, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ecorama::move_kind(c.r, c.c, c.r1, c.c1), c.kind)
            << c.r << "," << c.c << " to " << c.r1 << "," << c.c1;
        // The jumped cell is compared for jumps alone; the zeros in the other cases are fillers.
        if (c.kind != 2) continue;
        const CellRef j = Ecorama::jumped_cell(c.r, c.c, c.r1, c.c1);
        EXPECT_EQ(j.row, c.jr) << c.r << "," << c.c << " to " << c.r1 << "," << c.c1;
        EXPECT_EQ(j.column, c.jc) << c.r << "," << c.c << " to " << c.r1 << "," << c.c1;
        // Ties the two functions together: the cell jumped over must itself be one step from the
        // source.
        EXPECT_EQ(Ecorama::move_kind(c.r, c.c, j.row, j.column), 1);
    }
}

// The move check as the computer (player 2) meets it: its destination comes with it.
struct Check {
    const char* what;
    int own_size;      // at (10, 4)
    int middle_owner;  // at (8, 4): 0 none, 1 the opponent, 2 own, 9 water
    // Has a meaning only when a marker stands in the middle; for an empty cell or water it is not
    // used.
    int middle_size;
    int r2, c2;  // destination
    int moves;
    bool moved;
    // On a capture the score rises by the size of the captured marker and the mover lands one size
    // larger. In the refused cases landed_size is a filler that is not compared.
    int moves_after, score_after, landed_size;
};

// A move costs the size the marker had before it: size 3 with 6 moves captures a size 1, leaving 3
// moves, a score of 1 and a marker of size 4. A refused move must leave the moves, the score and
// the marker as they were.
TEST(EcoramaMoves, TheMoveCheckTakesStepsJumpsAndCapturesAndRefusesTheRest) {
    const Check cases[] = {
        {"step", 2, 0, 0, 8, 4, 3, true, 1, 0, 2},
        {"step beside", 1, 0, 0, 9, 4, 3, true, 2, 0, 1},
        {"jump over own", 2, 2, 1, 6, 4, 3, true, 1, 0, 2},
        {"capture of an equal", 2, 1, 2, 6, 4, 3, true, 1, 2, 3},
        {"capture of a smaller one", 3, 1, 1, 6, 4, 6, true, 3, 1, 4},
        {"a bigger opponent", 2, 1, 3, 6, 4, 3, false, 3, 0, 0},
        {"over an empty cell", 2, 0, 0, 6, 4, 3, false, 3, 0, 0},
        {"over water", 2, 9, 0, 6, 4, 3, false, 3, 0, 0},
        {"onto an occupied cell", 2, 1, 1, 8, 4, 3, false, 3, 0, 0},
        {"64 pixels to the side", 1, 0, 0, 10, 5, 3, false, 3, 0, 0},
        {"three rows away", 1, 0, 0, 13, 4, 3, false, 3, 0, 0},
        {"off the board", 1, 0, 0, 0, 4, 3, false, 3, 0, 0},
    };
    for (const Check& c : cases) {
        Game g;
        g.plain_board();
        g.game.current_ = 2;
        g.put(2, c.own_size, 10, 4);
        if (c.middle_owner == kWater)
            g.water(8, 4);
        else if (c.middle_owner != 0)
            g.put(c.middle_owner, c.middle_size, 8, 4);
        auto& me = g.game.players_[2];
        auto& other = g.game.players_[1];
        me.moves = static_cast<float>(c.moves);
        // Taken after the markers are placed, so that the setup itself cannot count as a change of
        // the reserve.
        const float other_reserve = other.reserve;
        int16_t r = 10, col = 4, key = keycode::kEnter, r2 = static_cast<int16_t>(c.r2),
                c2 = static_cast<int16_t>(c.c2);
        g.game.CHECKMOVE(r, col, key, r2, c2);
        EXPECT_EQ(me.moves, c.moves_after) << c.what;
        EXPECT_EQ(me.score, c.score_after) << c.what;
        if (c.moved) {
            EXPECT_EQ(g.game.owner_[10][4], 0) << c.what;
            EXPECT_EQ(g.game.owner_[c.r2][c.c2], 2) << c.what;
            EXPECT_EQ(g.game.size_[c.r2][c.c2], c.landed_size) << c.what;
            // The comparison counts as 1 or 0: a capture gives the opponent one marker back in
            // reserve, whatever its size, and other moves give none.
            EXPECT_EQ(other.reserve, other_reserve + (c.score_after > 0)) << c.what;
            // The accepted jumps all land on row 6 and the accepted steps on row 8 or 9, so the
            // row alone tells whether a middle cell was passed.
            if (c.r2 == 6) {
                // A captured marker leaves; an own marker jumped over stays.
                EXPECT_EQ(g.game.owner_[8][4], c.middle_owner == 1 ? 0 : 2) << c.what;
            }
        } else {
            EXPECT_EQ(g.game.owner_[10][4], 2) << c.what;
            EXPECT_EQ(g.game.size_[10][4], c.own_size) << c.what;
            EXPECT_EQ(g.row_text(25).substr(14, 15), "Not valid move!") << c.what;
        }
    }
}

// The two reasons are tested separately and may both appear, joined without a space: an opponent's
// marker of size 5 against 3 moves is neither his nor affordable. An empty cell has size 0, so it
// brings up the first reason alone.
TEST(EcoramaMoves, ASourceThatCannotMoveSaysWhyOnOneRow) {
    struct Case {
        const char* what;
        int owner, size, moves;
        const char* text;
    };
    const Case cases[] = {
        {"his own, too big", 2, 4, 3, "You don't have enough moves!"},
        {"another player's", 1, 5, 3, "That's not your marker!You don't have enough moves!"},
        {"an empty cell", 0, 0, 3, "That's not your marker!"},
    };
    for (const Case& c : cases) {
        Game g;
        g.plain_board();
        g.game.current_ = 2;
        g.put(2, 1, 2, 2);  // a marker small enough: no help is drawn
        if (c.owner != 0) g.put(c.owner, c.size, 10, 4);
        auto& me = g.game.players_[2];
        me.moves = static_cast<float>(c.moves);
        // Starts at 1 so that the reset to 0 checked below can be seen.
        me.escapes = 1;
        int16_t r = 10, col = 4, key = keycode::kEnter, r2 = 8, c2 = 4;
        g.game.CHECKMOVE(r, col, key, r2, c2);
        // One character more than the text is compared, a blank, so a second reason added by
        // mistake would be noticed.
        EXPECT_EQ(g.row_text(24).substr(9, std::string(c.text).size() + 1),
                  std::string(c.text) + " ")
            << c.what;
        EXPECT_EQ(me.moves, c.moves) << c.what;
        EXPECT_EQ(me.escapes, 0) << c.what;
        EXPECT_EQ(g.game.owner_[8][4], 0) << c.what;
    }
}

TEST(EcoramaMoves, AStuckPlayerIsHelpedOrStopped) {
    // Every help outcome over a few seeds: Divine Intervention grants the size of the
    // chosen marker when it is his, else that of his smallest marker.
    std::set<int> outcomes;
    // The outcome hangs on random draws, so 30 seeds are tried with both kinds of chosen marker; a
    // change in the number or order of draws may call for other seeds.
    for (int seed = 0; seed < 30; ++seed) {
        for (const bool his : {true, false}) {
            Game g;
            g.plain_board();
            // Seeded after the board is built, since the constructor has already drawn from the
            // generator for the event slots.
            g.t.pc.random().seed(seed);
            g.game.current_ = 2;
            // His markers have sizes 5 and 4 and he has 3 moves, so neither can move and he is
            // truly stuck.
            g.put(2, 5, 10, 4);
            g.put(2, 4, 2, 2);
            if (!his) g.put(1, 6, 12, 4);
            auto& me = g.game.players_[2];
            me.moves = 3;
            int16_t r = his ? 10 : 12, col = 4, key = keycode::kEnter, r2 = 8, c2 = 4;
            g.game.CHECKMOVE(r, col, key, r2, c2);
            const std::string row23 = g.row_text(23).substr(9);
            if (row23.starts_with("You've been granted 'Divine Intervention'!")) {
                outcomes.insert(1);
                // With the opponent's size 6 chosen the grant is 4, from his own smallest marker,
                // not 6.
                EXPECT_EQ(me.moves, his ? 5 : 4);
            } else {
                EXPECT_TRUE(row23.starts_with("You can't move!") ||
                            row23.starts_with("I think you're stuck!"))
                    << row23;
                // The granted message also begins with "You", so this short test works only
                // because that case was taken out above.
                outcomes.insert(row23.starts_with("You") ? 2 : 3);
                EXPECT_EQ(me.moves, 0);
            }
        }
    }
    // All three messages must have turned up at least once, or part of the help went untested.
    EXPECT_EQ(outcomes.size(), 3u);
}

// Up to size 6 a marker grows freely. Sizes 7 and 8 grow only when the population exceeds six for
// each marker on the board: 12 over 2 is exactly 6 and is refused, 13 over 2 is 6.5 and passes.
// Size 9 stays put even at 100. Growth costs one move and adds one to the population.
TEST(EcoramaMoves, IncreaseGrowsUpToItsLimits) {
    struct Case {
        int size;
        float population, on_board;
        bool grows;
    };
    const Case cases[] = {
        {1, 1, 1, true},  {6, 6, 1, true},   {7, 12, 2, false},  {7, 13, 2, true},
        {8, 13, 2, true}, {8, 12, 2, false}, {9, 100, 1, false},
    };
    for (const Case& c : cases) {
        Game g;
        g.plain_board();
        g.put(1, c.size, 10, 4);
        auto& p = g.game.players_[1];
        // Set after the marker is placed and not matched to the board, which holds a single marker
        // even where on_board says 2; INCREASE is judged on these figures.
        p.population = c.population;
        p.on_board = c.on_board;
        p.moves = 3;
        int16_t who = 1, r = 10, col = 4;
        g.game.INCREASE(who, r, col);
        EXPECT_EQ(g.game.size_[10][4], c.size + (c.grows ? 1 : 0)) << c.size;
        EXPECT_EQ(p.moves, c.grows ? 2 : 3) << c.size;
        EXPECT_EQ(p.population, c.population + (c.grows ? 1 : 0)) << c.size;
    }
}

// ENDTURN returns true with current_ moved on to the next player who has a marker, or false with
// end_code_ holding the sole survivor's slot or kNobodySurvived.
TEST(EcoramaEndTurn, OverPopulationSurvivorsAndTheNextPlayer) {
    struct Case {
        const char* what;
        std::array<int, 4> markers;  // players 1 to 3: markers on the board (size 1)
        int current;
        bool goes_on;
        int end_or_next;
    };
    const Case cases[] = {
        {"next in order", {0, 1, 1, 1}, 1, true, 2},
        {"after the last comes slot 1", {0, 1, 1, 1}, 3, true, 1},
        {"a player without markers is skipped", {0, 1, 0, 1}, 1, true, 3},
        {"the sole survivor", {0, 0, 2, 0}, 1, false, 2},
        {"nobody left", {0, 0, 0, 0}, 2, false, kNobodySurvived},
    };
    for (const Case& c : cases) {
        Game g(3, false);
        g.plain_board();
        int column = 1;
        for (int p = 1; p <= 3; ++p)
            for (int m = 0; m < c.markers[static_cast<size_t>(p)]; ++m) g.put(p, 1, 5, column++);
        g.game.current_ = static_cast<int16_t>(c.current);
        const bool goes_on = g.game.ENDTURN();
        EXPECT_EQ(goes_on, c.goes_on) << c.what;
        // The last field of a case is read according to the result: the next player if the game
        // goes on, otherwise the end code.
        EXPECT_EQ(goes_on ? g.game.current_ : g.game.end_code_, c.end_or_next) << c.what;
    }
    // A marker grown past 6 dies at the end of the turn, named after its owner.
    Game g(3, false);
    g.plain_board();
    // Player 2's marker dies although the turn ending is player 1's, so the check is not confined
    // to the current player. The size 6 below stands just within the limit.
    g.put(2, 7, 9, 4);
    g.put(2, 6, 11, 4);
    // Keeps a second player alive; without it player 2 would be the sole survivor and ENDTURN
    // would end the game.
    g.put(1, 1, 3, 3);
    const bool goes_on = g.game.ENDTURN();
    EXPECT_TRUE(goes_on);
    EXPECT_EQ(g.game.owner_[9][4], 0);
    EXPECT_EQ(g.game.owner_[11][4], 2);
    EXPECT_EQ(g.game.players_[2].on_board, 1);
    EXPECT_EQ(g.row_text(23).substr(9, 40), "Sorry, P2, over population has occurred!");
    // In a one-player game the game goes on while the player has a marker.
    Game solo(1, false);
    solo.plain_board();
    solo.put(1, 1, 3, 3);
    EXPECT_TRUE(solo.game.ENDTURN());
    EXPECT_EQ(solo.game.current_, 1);
}

// A score has to be above 0 to count, so all zeros give 0, which is no player's slot. Scores of 4,
// 9 and 9 give slot 2, as a later equal score does not replace an earlier one.
TEST(EcoramaEndGame, TheTopScorerIsTheHighestScoreAndTheLowestSlotAmongEquals) {
    struct Case {
        std::array<float, 4> scores;  // slots 1 to 3 from index 1
        int top;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0}, {{0, 5, 0, 0}, 1}, {{0, 3, 9, 1}, 2},
        {{0, 4, 9, 9}, 2}, {{0, 0, 0, 2}, 3}, {{0, 7, 7, 7}, 1},
    };
    for (const Case& c : cases) {
        Game g(3, false);
        for (int i = 1; i <= 3; ++i)
            g.game.players_[static_cast<size_t>(i)].score = c.scores[static_cast<size_t>(i)];
        EXPECT_EQ(g.game.top_scorer(), c.top);
    }
}

}  // namespace
}  // namespace gamepack::ecorama_test
