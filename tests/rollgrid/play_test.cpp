// Tilting, rolling, sinking, registering a win and scoring, on small mazes of the
// tests' own, through a virtual PC.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "rollgrid/rollgrid.h"
#include "support/test_machine.h"

namespace gamepack {
namespace {

using namespace rollgrid;
using testing::TestMachine;

// Drives the game object directly on a virtual PC, one layer below whole program runs. A test
// builds a Game on its own maze, puts balls in place, sets the tilts or types keys at given times
// on the virtual clock, and then calls one stage: apply_key, move_ball, play_ticks or play_game.
// The results are read back from the ball table, the maze cells and the screen cells, which have
// to agree. Balls and tilts go in after the Game is built, since its constructor sets and draws
// the maze and clears the ball count.
constexpr int16_t kUp = 327, kDown = 335, kLeft = 330, kRight = 332, kHome = 326, kEnd = 334,
                  kPgUp = 328, kPgDn = 336, kTab = 9, kShiftTab = 270;

// An empty room: a wall of '#' around 23 x 78 free cells.
std::array<std::string, kMazeRows> open_room() {
    std::array<std::string, kMazeRows> rows;
    // Rows are indexed from 0 here but from 1 in cell(), ball() and where(), so rows[9][12] is the
    // cell (10, 13). The free cells are rows 2 to 24 and columns 2 to 79.
    rows.fill("#" + std::string(78, ' ') + "#");
    rows[0] = rows[24] = std::string(80, '#');
    return rows;
}

// A game ready for single steps: silent unless a test sets sound_, with the maze drawn and no
// balls counted. Title, questions and the dropping of 25 balls are skipped, so a test knows where
// its balls lie.
struct Game {
    explicit Game(std::array<std::string, kMazeRows> rows = open_room()) : game(t.pc) {
        game.sound_ = 0;
        game.set_master(rows);
        game.draw_maze();
        game.balls_left_ = 0;
    }
    // Raises balls_left_ itself, so the count matches the balls placed. play_ticks ends when that
    // count reaches 0, and a ball left uncounted would end it too early.
    void ball(int k, int row, int column) {
        game.put_ball(k, row, column);
        ++game.balls_left_;
    }
    // A ball that has sunk reads as (0, 0), which is no cell of the maze.
    std::pair<int, int> where(int k) const { return {game.balls_[k].row, game.balls_[k].column}; }
    // The string starts at index 0 and the screen at column 1, so substr(23) begins at column 24.
    std::string screen_row(int row) const {
        std::string s;
        for (int c = 1; c <= 80; ++c) s += static_cast<char>(t.pc.cell(row, c).ch);
        return s;
    }
    // Must stay declared above game: members are built in order of declaration, and game takes
    // t.pc in its constructor.
    TestMachine t;
    Rollgrid game;
};

TEST(RollgridTilt, KeysChangeTiltsAndIntervalWithinTheirLimits) {
    struct Case {
        std::vector<int16_t> keys;
        float row_tilt, column_tilt;
        double interval_s;
    };
    // An arrow changes the row tilt by 0.5 up to 2, or the column tilt by 1 up to 5; the four
    // corner keys do both at once. Tab and Shift-Tab move the interval by 0.1 from 0.4, between
    // 0.1 and 1.0. Presses beyond a limit are not stored up: five times Down stops at 2.0, and one
    // Up then gives 1.5. The last case holds keys that must change nothing.
    const std::vector<Case> cases = {
        {{kUp, kUp}, -1.0f, 0, 0.4},
        {{kUp, kUp, kUp}, -1.5f, 0, 0.4},
        {{kUp, kUp, kUp, kUp, kUp}, -2.0f, 0, 0.4},
        {{kDown, kDown, kDown, kDown, kDown, kUp}, 1.5f, 0, 0.4},
        {{kPgUp, kPgUp, kPgUp, kPgUp, kPgUp}, -2.0f, 5, 0.4},
        {{kLeft, kLeft, kLeft, kLeft, kLeft, kLeft}, 0, -5, 0.4},
        {{kRight, kHome}, -0.5f, 0, 0.4},
        {{kEnd, kPgDn}, 1.0f, 0, 0.4},
        {{kTab}, 0, 0, 0.3},
        {{kTab, kTab, kTab, kTab, kTab}, 0, 0, 0.1},
        {{kShiftTab, kShiftTab, kShiftTab, kShiftTab, kShiftTab, kShiftTab, kShiftTab}, 0, 0, 1.0},
        {{'a', 13, 'N', 338}, 0, 0, 0.4},
    };
    for (const Case& c : cases) {
        Game g;
        for (int16_t key : c.keys) g.game.apply_key(key);
        // Tilts are multiples of 0.5, which a float holds exactly, so comparing for equality is
        // sound. The tenths of the interval are not exact in binary and are compared as Fixed
        // instead.
        EXPECT_EQ(g.game.row_tilt_, c.row_tilt) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(g.game.column_tilt_, c.column_tilt) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(g.game.interval_, Fixed::from_double(c.interval_s))
            << ::testing::PrintToString(c.keys);
    }
    Game g;
    g.game.apply_key(kTab);
    EXPECT_EQ(g.game.show_interval_, 1);
}

TEST(RollgridMove, OneTickRollsAsFarAsTheTiltCarries) {
    struct Case {
        float row_tilt, column_tilt;
        int row, column;  // from (12, 40)
    };
    // A row tilt is rounded away from zero to whole rows, so 0.5 rolls one row and 1.5 rolls two.
    // Each unit of column tilt is one column: tilts of -2 and 5 take the ball from (12, 40) to
    // (10, 45).
    const std::vector<Case> cases = {
        {0.5f, 0, 13, 40},  {-1.0f, 0, 11, 40}, {-1.5f, 0, 10, 40},
        {2.0f, 0, 14, 40},  {0, 3, 12, 43},     {0, -5, 12, 35},
        {-2.0f, 5, 10, 45}, {1.5f, -1, 14, 39}, {0, 0, 12, 40},
    };
    for (const Case& c : cases) {
        Game g;
        g.ball(1, 12, 40);
        g.game.row_tilt_ = c.row_tilt;
        g.game.column_tilt_ = c.column_tilt;
        g.game.move_ball(1);
        EXPECT_EQ(g.where(1), std::make_pair(c.row, c.column))
            << c.row_tilt << " " << c.column_tilt;
        EXPECT_EQ(g.game.cell(c.row, c.column), kBall);
        EXPECT_EQ(g.t.pc.cell(c.row, c.column).ch, 2);
        // With no tilt the ball still stands on its first cell, so the check that this cell was
        // cleared is left out.
        if (c.row != 12 || c.column != 40) {
            EXPECT_EQ(g.game.cell(12, 40), kFree);
            EXPECT_EQ(g.t.pc.cell(12, 40).ch, ' ');
        }
    }
}

TEST(RollgridMove, ColumnsFirstThenRowsAndBlockedAxesStay) {
    auto rows = open_room();
    // This wall tells the order of the axes apart. Columns first, ball 1 goes to (10, 11) and then
    // down to (11, 11); rows first, it would be stopped here and end on (10, 11).
    rows[10][9] = '#';  // (11, 10): below the ball
    rows[4][9] = '#';   // (5, 10): left of the second ball
    Game g(rows);
    g.ball(1, 10, 10);  // down-right: right first, then down past the wall
    g.ball(2, 5, 11);   // down-left: the wall stops the column step, the row step goes on
    g.ball(3, 20, 20);  // right into ball 4, which stands: only the row step moves it
    g.ball(4, 20, 21);
    g.game.row_tilt_ = 0.5f;
    g.game.column_tilt_ = 1;
    g.game.move_ball(1);
    EXPECT_EQ(g.where(1), std::make_pair(11, 11));
    g.game.column_tilt_ = -1;
    g.game.move_ball(2);
    EXPECT_EQ(g.where(2), std::make_pair(6, 11));
    g.game.column_tilt_ = 1;
    g.game.move_ball(3);
    EXPECT_EQ(g.where(3), std::make_pair(21, 20));
    // Walls stop a ball at the edge of the room, however strong the tilt.
    g.ball(5, 3, 4);
    // The tilt asks for two rows up and five columns left, but from (3, 4) there is room for one
    // row and two columns.
    g.game.row_tilt_ = -2;
    g.game.column_tilt_ = -5;
    g.game.move_ball(5);
    EXPECT_EQ(g.where(5), std::make_pair(2, 2));
}

TEST(RollgridMove, BeyondShortRowsAndTheScreenEdgeIsWall) {
    std::array<std::string, kMazeRows> rows;
    rows.fill(std::string(80, ' '));  // no wall at all
    rows[5] = "#    ";                // row 6 ends after column 5
    Game g(rows);
    g.ball(1, 6, 3);
    g.game.column_tilt_ = 5;
    g.game.move_ball(1);
    EXPECT_EQ(g.where(1), std::make_pair(6, 5));
    // The column tilt of 5 is still set. From column 78 the ball has two columns to go and from
    // row 2 one row, so it reaches the corner (1, 80); the second move finds nothing but the edge
    // and leaves it there.
    g.ball(2, 2, 78);
    g.game.row_tilt_ = -2;
    g.game.move_ball(2);
    EXPECT_EQ(g.where(2), std::make_pair(1, 80));
    g.game.move_ball(2);
    EXPECT_EQ(g.where(2), std::make_pair(1, 80));
}

// Short rows are wall beyond their end, on the screen as in the maze: a game drawn
// over an old screen shows no leftovers there, and reprinting a short row 25 wipes
// the start bar.
TEST(RollgridMove, ShortRowsAreDrawnAsWallToTheirEnd) {
    auto rows = open_room();
    rows[5] = "#    ";  // row 6
    rows[24] = "####";  // row 25
    Game g(rows);
    g.t.pc.color(7, 0);
    for (int row = 1; row <= 25; ++row) {
        g.t.pc.locate(row, 1, 0);
        // Row 25 gets one character less, because filling the bottom right cell of a text screen
        // can scroll it and shift the rows already written.
        g.t.pc.print(std::string(row == 25 ? 79 : 80, 'x'));
    }
    // The first key answers the start bar and Esc half a second later ends the game. Both are
    // queued before play_game, which reads them as the virtual clock reaches their times.
    g.t.type("s", 0.5);
    g.t.key(Key{27, 0, 0}, 1.0);
    EXPECT_EQ(g.game.play_game().key, 27);
    const std::string wall(1, static_cast<char>(219));
    EXPECT_EQ(g.screen_row(6), "#    " + std::string(75, wall[0]));
    EXPECT_EQ(g.screen_row(25), "####" + std::string(76, wall[0]));
    EXPECT_EQ(g.game.cell(6, 6), wall[0]);
    EXPECT_EQ(g.t.pc.cell(25, 30).fg, 0);
    EXPECT_EQ(g.t.pc.cell(25, 30).bg, 3);
}

TEST(RollgridSink, ABallRollingIntoAHoleIsGoneAndTheHoleStays) {
    for (float sound : {2.0f, 0.0f}) {
        auto rows = open_room();
        rows[9][12] = kHole;  // (10, 13)
        Game g(rows);
        g.game.sound_ = sound;
        g.ball(1, 10, 10);
        // The tilt would carry the ball to column 15, but the hole at column 13 takes it on the
        // third step. The cell before the hole must be free again, and the hole must remain in the
        // maze and on the screen.
        g.game.column_tilt_ = 5;
        const int64_t before_us = g.t.pc.now_us();
        g.game.move_ball(1);
        EXPECT_EQ(g.where(1), std::make_pair(0, 0));
        EXPECT_EQ(g.game.balls_left_, 0);
        EXPECT_EQ(g.game.cell(10, 12), kFree);
        EXPECT_EQ(g.game.cell(10, 13), kHole);
        const Cell hole = g.t.pc.cell(10, 13);
        EXPECT_EQ(hole.ch, 176);
        EXPECT_EQ(hole.fg, 0);
        EXPECT_EQ(hole.bg, 3);
        EXPECT_EQ(g.t.pc.cell(10, 12).ch, ' ');
        // The animation takes 1 + 0.5 + 0.2 + 0.5 s after the tone.
        EXPECT_GE(g.t.pc.now_us() - before_us, 2'200'000);
        // The sound log may hold other stretches, rests among them, so the test looks for 200 Hz
        // anywhere in it.
        bool tone = false;
        for (const Stretch& s : g.t.pc.sound().copy()) tone = tone || s.freq_hz == 200;
        EXPECT_EQ(tone, sound != 0) << "sound " << sound;
    }
}

// A room whose centre box holds `balls` balls (the first on the centre cell when
// `on_centre`), every other ball gone.
Game& gathered(Game& g, int balls, bool on_centre) {
    // Balls are numbered from 1 and fill the box from row 14 upwards, passing over the centre cell
    // (13, 40). Ten balls without the centre take the seven cells of row 14 and columns 37 to 39
    // of row 13. The box has 21 cells, so no more balls than that find a place.
    int k = 1;
    if (on_centre) g.ball(k++, 13, 40);
    for (int row = 14; row >= 12 && k <= balls; --row)
        for (int column = 37; column <= 43 && k <= balls; ++column)
            if (g.game.cell(row, column) == kFree && !(row == 13 && column == 40))
                g.ball(k++, row, column);
    return g;
}

TEST(RollgridWin, SpaceRegistersOnlyTenOrMoreWithOneOnTheCentreCell) {
    const std::string bar = "< Press <SPACE> to register Win >";
    {
        Game g;
        gathered(g, 10, false);
        // Ten are enough for a win, so only the empty centre cell can be why Space is ignored. The
        // run then goes on until Esc, and the key it returns shows which of the two ended it.
        EXPECT_EQ(g.game.count_centre(), 10);
        g.t.type(" ", 0.05);
        g.t.key(Key{27, 0, 0}, 1.0);
        const auto end = g.game.play_ticks();
        EXPECT_EQ(end.key, 27) << "Space did nothing";
        EXPECT_EQ(g.screen_row(25).find(bar), std::string::npos);
    }
    {
        Game g;
        gathered(g, 9, true);
        g.t.type(" ", 0.05);
        g.t.key(Key{27, 0, 0}, 1.0);
        EXPECT_EQ(g.game.play_ticks().key, 27) << "nine balls do not win";
    }
    {
        Game g;
        gathered(g, 12, true);
        // Space comes later than in the cases above, so that several ticks of 0.4 s pass first and
        // draw the bar.
        g.t.type(" ", 1.0);
        const auto end = g.game.play_ticks();
        EXPECT_EQ(end.key, 32);
        EXPECT_EQ(end.counted, 12);
        EXPECT_EQ(end.balls_left, 12);
        // The bar was shown in the ticks before, and stays while the centre cell is taken.
        EXPECT_EQ(g.screen_row(25).substr(23, bar.size()), bar);
    }
}

TEST(RollgridTicks, EndWhenTheLastBallIsLost) {
    auto rows = open_room();
    rows[1][5] = kHole;  // (2, 6)
    Game g(rows);
    g.ball(1, 5, 6);
    g.ball(2, 8, 6);
    // No key is typed, so the loop has to end by itself. Ball 1 goes from row 5 to 3 and sinks at
    // 2 in the second tick; ball 2 goes 8, 6, 4 and sinks in the third.
    g.game.row_tilt_ = -2;
    const auto end = g.game.play_ticks();
    EXPECT_EQ(end.balls_left, 0);
    EXPECT_EQ(end.counted, 0);
    EXPECT_EQ(g.game.score_of(end), -125);
}

TEST(RollgridScore, TenPerBallTwoOffPerLossPerfectAndDividedByTheInterval) {
    struct Case {
        int16_t key, counted, balls_left;
        double interval_s;
        int16_t score;
    };
    // The points are 10 for each ball counted less 2 for each of the 25 that is lost; exactly 190
    // is raised to 200, and the result is divided by the interval. With 10 counted and 22 left
    // that is 100 - 6 = 94, and 94 / 0.8 = 117.5 gives 118. With every ball lost it is -50 / 0.4 =
    // -125.
    const std::vector<Case> cases = {
        {32, 19, 25, 0.4, 500},  // 190 is perfect: 200 / 0.4
        {32, 20, 20, 0.4, 500},  // 200 - 10 = 190: perfect too
        {32, 21, 25, 0.4, 525},  // 210 is not perfect
        {32, 10, 25, 0.3, 333},  // 100 / 0.3
        {32, 10, 24, 0.8, 122},  // 98 / 0.8 = 122.5: halves go to the even neighbour
        {32, 10, 22, 0.8, 118},  // 94 / 0.8 = 117.5
        {32, 21, 25, 0.1, 2100}, {0, 0, 0, 0.4, -125},  // every ball lost
        {0, 0, 0, 1.0, -50},
    };
    for (const Case& c : cases) {
        Game g;
        g.game.interval_ = Fixed::from_double(c.interval_s);
        EXPECT_EQ(g.game.score_of({c.key, c.counted, c.balls_left}), c.score)
            << c.counted << " " << c.balls_left << " " << c.interval_s;
    }
}

TEST(RollgridSetUp, EachGameDropsTwentyFiveBallsOnFreeCellsOfTheMasterMaze) {
    auto rows = open_room();
    // Walls up columns 3 to 72. Columns 2 and 79 and rows 2 and 24 stay free but lie outside the
    // area where balls are dropped, so a ball found there fails the test.
    for (int row = 3; row <= 23; ++row) rows[row - 1].replace(2, 70, std::string(70, '#'));
    Game g(rows);  // free placement cells: columns 73-78 of rows 3-23
    // Two pairs of keys, one for each game of the loop below: any key to start, then Esc to end.
    g.t.type("x", 0.5);
    g.t.key(Key{27, 0, 0}, 1.0);
    g.t.type("x", 1.5);
    g.t.key(Key{27, 0, 0}, 2.0);
    for (int game = 1; game <= 2; ++game) {
        const auto end = g.game.play_game();
        EXPECT_EQ(end.key, 27);
        EXPECT_EQ(end.balls_left, 25);
        int balls = 0;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                if (g.game.cell(row, column) != kBall) continue;
                ++balls;
                EXPECT_TRUE(row >= 3 && row <= 23 && column >= 73 && column <= 78)
                    << row << "," << column;
                EXPECT_EQ(g.t.pc.cell(row, column).ch, 2);
                EXPECT_EQ(g.t.pc.cell(row, column).fg, 14);
            }
        }
        // The first game leaves its 25 balls lying in the maze; a second game that did not start
        // from the master would show more than 25.
        EXPECT_EQ(balls, 25) << "game " << game << " starts from the master maze";
        EXPECT_EQ(g.screen_row(1).substr(34, 10), " ROLLGRID ");
        EXPECT_EQ(g.t.pc.cell(1, 35).fg, 9);
        EXPECT_EQ(g.screen_row(25), rows[24]) << "the start bar is gone";
    }
}

// Each ball drops with one note of N40 to N60 in the foreground, so the balls appear
// one by one; with the sound off they drop in silence.
TEST(RollgridSetUp, BallsDropWithOneNoteEachOnlyWithTheSoundOn) {
    for (const float sound : {2.0f, 0.0f}) {
        Game g;
        g.game.sound_ = sound;
        g.game.tempo_ = 150;
        // Typed ahead: the game ends as soon as the last ball is down.
        g.t.type("s", 0.1);
        g.t.key(Key{27, 0, 0}, 0.2);
        g.game.play_game();
        std::vector<Stretch> notes;
        // Stretches of 0 Hz are rests and do not count as notes.
        for (const Stretch& s : g.t.pc.sound().copy())
            if (s.freq_hz > 0) notes.push_back(s);
        if (sound == 0) {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 25u);
        // N46 is the A of 440 Hz and each number is a semitone, so N40 lies six below at about 311
        // Hz and N60 fourteen above at about 988 Hz.
        const double n40_hz = 440 * std::pow(2.0, -6 / 12.0),
                     n60_hz = 440 * std::pow(2.0, 14 / 12.0);
        for (const Stretch& s : notes) {
            EXPECT_GE(s.freq_hz, n40_hz - 0.01);
            EXPECT_LE(s.freq_hz, n60_hz + 0.01);
        }
        // A thirty-second note at tempo 150 lasts 0.05 s, its sounding part 7/8 of that.
        EXPECT_EQ(notes.back().duration_us, 43'750);
        EXPECT_GE(g.t.pc.now_us(), notes.back().end_us()) << "the notes play in the foreground";
    }
}

TEST(RollgridTune, TitleTuneIsARandomMelodyEndingOnAShortNote) {
    for (int seed : {0, 7, 42, 99}) {
        TestMachine t;
        Rollgrid game(t.pc);
        // Seeded after the game is built and just before the tune is made, so each seed gives a
        // fixed melody.
        t.pc.random().seed(seed);
        float sound = 2;
        int16_t count = 0, tempo = 0;
        std::string tune;
        game.TITLETUNE(sound, count, tune, tempo);
        EXPECT_EQ(count, 12);
        EXPECT_EQ(tempo, 150);
        // rfind with position 0 matches at the start of the string only, so this checks the
        // prefix.
        EXPECT_EQ(tune.rfind("MB MN L32N0T150", 0), 0u) << tune;
        EXPECT_TRUE(std::regex_search(tune, std::regex("L1N[0-9]+$"))) << tune;
        const std::regex note("N([0-9]+)");
        for (auto it = std::sregex_iterator(tune.begin(), tune.end(), note);
             it != std::sregex_iterator(); ++it)
            EXPECT_LE(std::stoi((*it)[1]), 84) << tune;
        EXPECT_FALSE(t.pc.sound().copy().empty());
    }
    TestMachine t;
    Rollgrid game(t.pc);
    float silent = 0;
    int16_t count = 0, tempo = 0;
    std::string tune;
    game.TITLETUNE(silent, count, tune, tempo);
    EXPECT_EQ(tune, "");
    EXPECT_EQ(tempo, 0) << "nothing happens without sound";
    EXPECT_TRUE(t.pc.sound().copy().empty());
}

TEST(RollgridTune, PlayNoteCorrectsItsArgumentsEvenWhenSilent) {
    struct Case {
        int16_t note, length, tempo;
        int16_t note_out, length_out, tempo_out;
    };
    // A note is held to 0 to 84 and a tempo to 32 to 255. A length of 0 becomes 4, a negative one
    // becomes 1, and one above 64 becomes 64.
    const std::vector<Case> cases = {
        {90, 0, 10, 84, 4, 32},
        {-3, -5, 300, 0, 1, 255},
        {45, 100, 150, 45, 64, 150},
    };
    for (float sound : {2.0f, 0.0f}) {
        for (const Case& c : cases) {
            TestMachine t;
            Rollgrid game(t.pc);
            std::string mode = "MF";
            // PLAYNOTE writes the corrected values back into its arguments, so it gets copies and
            // the table stays good for the second sound setting.
            int16_t note = c.note, length = c.length, tempo = c.tempo;
            game.PLAYNOTE(sound, mode, note, length, tempo);
            EXPECT_EQ(note, c.note_out);
            EXPECT_EQ(length, c.length_out);
            EXPECT_EQ(tempo, c.tempo_out);
            EXPECT_EQ(t.pc.sound().copy().empty(), sound == 0);
        }
    }
}

}  // namespace
}  // namespace gamepack
