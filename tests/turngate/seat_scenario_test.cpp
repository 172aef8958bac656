// Turngate under the harness on "seat" boards: a solid board whose only blank cells
// are a sealed store of 41 cells on row 23 and the seat (12, 38) above the centre of
// gate 5. The 23 gems, 12 locks and 6 keys fill the store and, for the clock used
// here, leave the seat to the figure; the other gates hold a gem of the board in
// their reach, so they never turn, and gate 5 is held by the figure. What lies
// around the seat is then the board's own, and every move below is exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "console/files.h"
#include "scenario.h"
#include "turngate/data.h"

namespace gamepack::turngate_scenario {
namespace {

// With this clock the title's melody ends the title at about 25 virtual seconds,
// and the set-up leaves the seat (12, 38) for the figure.
const std::map<std::string, std::string> kSeatClock = {{"GAMEPACK_CLOCK", "10:00:03"},
                                                       {"GAMEPACK_TAIL", "3"}};
constexpr double kQuestion_s = 30;
constexpr double kReady_s = 46;

struct Put {
    int row, column;
    std::string utf8;
};

std::vector<std::string> seat_lines(const std::vector<Put>& puts) {
    std::vector<std::string> lines =
        *Files().read_lines(GAMEPACK_SOURCE_DIR "/turngate/TURNGATE.DAT");
    lines.resize(24);  // the title and its marker
    std::vector<std::string> board(25, std::string(80, '\xDB'));
    const auto put = [&](int row, int column, const std::string& utf8) {
        const std::string text = cp437(utf8);
        board[static_cast<size_t>(row - 1)].replace(static_cast<size_t>(column - 1), text.size(),
                                                    text);
    };
    put(23, 2, std::string(41, ' '));
    put(12, 38, " ");
    put(13, 35, "═══╦═══");
    put(14, 38, "║");
    for (const turngate::Turnstile& t : turngate::kTurnstiles) {
        if (t.row != 13) put(t.row, t.column + 4, "\x04");
    }
    for (const Put& p : puts) put(p.row, p.column, p.utf8);
    lines.insert(lines.end(), board.begin(), board.end());
    lines.push_back("<END>");
    return lines;
}

std::string gems(int n) {
    return std::string(static_cast<size_t>(n), '\x04');
}

// Sounding stretches of `freq_hz` from `from_s` on that last at least `min_s`.
int tones(const GameRun& run, double freq_hz, double from_s, double min_s = 0) {
    int n = 0;
    for (const Stretch& s : run.sound()) {
        n += s.freq_hz == freq_hz && s.start_s >= from_s && s.duration_s >= min_s;
    }
    return n;
}

int board_gems(const Dump& d) {
    int n = 0;
    for (int r = 2; r <= 24; ++r) {
        for (int c = 2; c <= 69; ++c) n += d.at(r, c, 1) == "\x04";
    }
    return n;
}

// Starts a game on the seat board with sound on or off, and checks that the figure
// has the seat: the store is full and the seat shows no item.
void start(GameRun& run, const std::vector<Put>& puts, bool sound) {
    run.data_lines(seat_lines(puts));
    run.at(kQuestion_s, sound ? "\"y\"" : "\"n\"");
    run.snap(kReady_s, "ready");
}
void check_seated(const GameRun& run) {
    const Dump ready = run.dump("ready");
    ASSERT_EQ(ready.at(25, 10, 3), "<< ") << "the set-up has not finished";
    // If the random numbers of the run ever change, another clock will seat the
    // figure: any whose set-up leaves (12, 38) blank and the store full.
    ASSERT_EQ(ready.at(12, 38, 1), " ") << "a gem took the seat; try another clock";
    ASSERT_EQ(ready.at(23, 2, 41).find(' '), std::string::npos);
    ASSERT_EQ(ready.at(4, 73, 5), "  725");
}

TEST(TurngateSeat, AGemAKeyAndALockBesideTheFigure) {
    GameRun run("seat_items");
    // Right of the seat a gem; left of it a key, with above the key the lock "A",
    // a gem above that, and a gem at the lock's left where the unlock fill starts.
    start(run, {{12, 39, "\x04"}, {12, 37, "a"}, {11, 37, "A"}, {10, 37, "\x04"}, {11, 36, "\x04"}},
          true);
    run.at(kReady_s + 0.5, "<Right>");  // the gem, then solid wall: the figure stops
    run.snap(kReady_s + 3, "gem");
    run.at(kReady_s + 3.5, "<Left>");  // the seat again (floor), then the key
    run.snap(kReady_s + 6, "key");
    run.at(kReady_s + 6.5, "<Up>");  // the lock, then the gem above it
    run.snap(kReady_s + 12, "lock");
    EXPECT_EQ(run.run(kSeatClock), 3) << run.stderr_text();
    ASSERT_NO_FATAL_FAILURE(check_seated(run));
    const Dump ready = run.dump("ready"), gem = run.dump("gem"), key = run.dump("key"),
               lock = run.dump("lock");

    // The gem: +25, the gem count, the chime for the seat (f = 10 x (12 + 38)), and a
    // blank where its lit glyph was. (The sweep below sounds 1935 Hz too, briefly.)
    EXPECT_EQ(gem.at(4, 73, 5), "  750");
    EXPECT_EQ(gem.at(16, 73, 3), "  6");
    EXPECT_EQ(gem.at(12, 39, 1), " ");
    EXPECT_EQ(tones(run, 1935, kReady_s, 0.05), 1);
    EXPECT_EQ(tones(run, 2300, kReady_s), 1);

    // The key: a step onto the floor of the seat (-1) and +50; its slot at row 6,
    // column 72 shows the key in colour 9; the key tune.
    EXPECT_EQ(key.at(4, 73, 5), "  799");
    EXPECT_EQ(key.at(6, 72, 1), "\xD4");
    EXPECT_EQ(key.fg(6, 72), 9);
    EXPECT_EQ(tones(run, 1535, kReady_s, 0.05), 1);

    // The lock: -25 to the step count, so +25, and +25 for the gem beyond it.
    EXPECT_EQ(lock.at(4, 73, 5), "  849");
    EXPECT_EQ(lock.at(16, 73, 3), "  7");
    // Every gate is redrawn in colour 3 in the position it holds: 1, as the table
    // starts, since every turn of theirs was blocked (by a gem, or by the figure in
    // gate 5's doorway) and a blocked turn keeps the position. Gate 1 appears where
    // the board has solid wall.
    EXPECT_EQ(ready.at(6, 12, 7), cp437("███████"));
    EXPECT_EQ(lock.at(6, 12, 7), cp437("═══╦═══"));
    EXPECT_EQ(lock.fg(6, 12), 3);
    EXPECT_EQ(lock.at(13, 35, 7), cp437("═══╦═══"));
    // The sweep, 1000 to 2200 Hz in steps of 5.
    EXPECT_EQ(tones(run, 1005, kReady_s), 1);
    EXPECT_EQ(tones(run, 2195, kReady_s), 1);
    // The fill in the lock's colour reached the gem above the lock: the corner pixel
    // of its cell is lit now, so stepping onto it clicks (2100 Hz for 0.3 ticks,
    // longer than the sweep's 2100 Hz). Without the fill it would be dark.
    EXPECT_EQ(tones(run, 2100, kReady_s, 0.01), 1);
}

TEST(TurngateSeat, BumpsIntoUncolouredWallsStraightAndDiagonal) {
    struct Case {
        const char* key;
        std::vector<Put> puts;  // the wall in the way (none: the gate's own arm)
    };
    const std::vector<Case> cases = {
        {"<Up>", {{11, 38, "═"}}},
        {"<Home>", {{11, 37, "║"}}},
        {"<PgUp>", {{11, 39, "═"}}},
        {"<End>", {}},   // gate 5's left arm, drawn by the board in colour 3
        {"<PgDn>", {}},  // its right arm
    };
    for (const Case& c : cases) {
        GameRun run("seat_bump");
        start(run, c.puts, true);
        run.at(kReady_s + 0.5, c.key);
        run.at(kReady_s + 2, "<Space>");
        run.snap(kReady_s + 6, "after");
        EXPECT_EQ(run.run(kSeatClock), 3) << c.key << run.stderr_text();
        ASSERT_NO_FATAL_FAILURE(check_seated(run));
        // Each step into the wall costs 5 and sounds the rising steps once; the
        // figure stays, and nothing else costs anything.
        const int bumps = tones(run, 125, kReady_s);
        EXPECT_GE(bumps, 2) << c.key;
        for (const double f : {150.0, 175.0, 200.0, 300.0}) {
            EXPECT_EQ(tones(run, f, kReady_s), bumps) << c.key << f;
        }
        EXPECT_EQ(run.dump("after").at(4, 73, 5), "  " + std::to_string(725 - 5 * bumps)) << c.key;
    }
}

TEST(TurngateSeat, ADiagonalAfterAKeyedPassSamplesItsOwnWall) {
    GameRun run("seat_keyed");
    // Gate 6 (colour 9) loses its gem and turns at the set-up; for this clock it ends
    // in position 4, its right arm on row 14, columns 54-56. Gems lead from the seat
    // to above that arm; below it, solid wall and, diagonally, a wall of colour 3.
    start(run, {{14, 57, "█"}, {12, 37, "a"}, {12, 39, gems(17)}, {13, 55, "\x04"}, {15, 56, "═"}},
          true);
    run.at(kReady_s + 0.5, "<Left>");  // the key of colour 9
    run.at(kReady_s + 3, "<Right>");   // the seat, 17 gems, then solid wall
    run.at(kReady_s + 16, "<Down>");   // a gem, through the arm with the key, solid wall
    run.snap(kReady_s + 20, "passed");
    run.at(kReady_s + 21, "<PgDn>");
    run.at(kReady_s + 23, "<Space>");
    run.snap(kReady_s + 27, "after");
    EXPECT_EQ(run.run(kSeatClock), 3) << run.stderr_text();
    ASSERT_NO_FATAL_FAILURE(check_seated(run));
    const Dump ready = run.dump("ready"), passed = run.dump("passed");
    ASSERT_EQ(ready.at(14, 50, 7), cp437("   ╠═══"));
    ASSERT_EQ(ready.fg(14, 55), 9);
    // 725 + 50 for the key, -1 for the seat, + 18 x 25 for the gems, -1 for the arm.
    EXPECT_EQ(passed.at(4, 73, 5), "1,223");
    EXPECT_EQ(passed.at(16, 73, 3), " 23");
    // The diagonal step looks at the wall it goes into, of colour 3: a bump, however
    // recently a wall of the key's colour let the figure through.
    const int bumps = tones(run, 125, kReady_s + 21);
    EXPECT_GE(bumps, 2);
    EXPECT_EQ(run.dump("after").at(4, 73, 5), "1," + std::to_string(223 - 5 * bumps));
}

TEST(TurngateSeat, TheEntranceBelowAThousandSendsTheFigureBackToTheOnlyFreeCell) {
    GameRun run("seat_entrance");
    start(run, {{12, 39, "*"}}, true);
    run.at(kReady_s + 0.5, "<Right>");
    run.snap(kReady_s + 3, "first");
    run.at(kReady_s + 5, "<Right>");
    run.snap(kReady_s + 8, "second");
    EXPECT_EQ(run.run(kSeatClock), 3) << run.stderr_text();
    ASSERT_NO_FATAL_FAILURE(check_seated(run));
    const Dump first = run.dump("first");
    EXPECT_EQ(first.at(25, 20, 48), " < Your score is too low for Winner's Circle! > ");
    EXPECT_EQ(first.fg(25, 20), 12);
    EXPECT_EQ(first.at(20, 74, 1), "*");
    EXPECT_EQ(first.fg(20, 74), 12);
    EXPECT_EQ(first.at(4, 73, 5), "  725");
    // The seat was the only free cell, so the figure is back on it; the entrance kept
    // its "*" in the working board, and the second step onto it is turned away too.
    EXPECT_EQ(tones(run, 2700, kReady_s), 2);
    EXPECT_EQ(run.dump("second").at(25, 20, 48),
              " < Your score is too low for Winner's Circle! > ");
}

TEST(TurngateSeat, ASpinBlockedByTheFigureInTheDoorway) {
    GameRun run("seat_doorway");
    start(run, {}, true);
    run.at(kReady_s + 0.5, "\"s\"");
    run.snap(kReady_s + 5, "spun");
    EXPECT_EQ(run.run(kSeatClock), 3) << run.stderr_text();
    ASSERT_NO_FATAL_FAILURE(check_seated(run));
    const Dump ready = run.dump("ready"), spun = run.dump("spun");
    EXPECT_EQ(spun.at(25, 20, 29), " < You are in the doorway! > ");
    EXPECT_EQ(spun.fg(25, 20), 15);
    EXPECT_EQ(spun.at(16, 73, 3), "  4");
    EXPECT_EQ(spun.at(4, 73, 5), "  700");
    // Gate 5 keeps the position the board drew; no gate sounded a turn (the others
    // are held by their gems), the doorway alarm sounded once per round (3 to 6).
    EXPECT_EQ(spun.at(13, 35, 7), cp437("═══╦═══"));
    EXPECT_EQ(spun.at(14, 38, 1), cp437("║"));
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(tones(run, 25 * k + 30, kReady_s + 0.5), 0) << k;
    const int alarms = tones(run, 2700, kReady_s);
    EXPECT_GE(alarms, 3);
    EXPECT_LE(alarms, 6);
    // No blank cell was left for the spin's gem.
    EXPECT_EQ(board_gems(spun), board_gems(ready));
}

// Gems of the board on row 12 from the seat's right to column 69, then down column 69;
// `down` cells below row 12 hold gems, and the cell after them the entrance.
std::vector<Put> gem_corridor(int right, int down) {
    std::vector<Put> puts = {{12, 39, gems(right)}};
    for (int r = 13; r < 13 + down; ++r) puts.push_back({r, 69, "\x04"});
    if (down == 0) {
        puts.push_back({12, 39 + right, "*"});
    } else {
        puts.push_back({13 + down, 69, "*"});
    }
    return puts;
}

TEST(TurngateSeat, ScoresAtTheEntranceRanksExtraGemsAndTheTopScore) {
    struct Case {
        int right, down;
        std::string score;  // at the entrance
        bool senior, top;
    };
    // 600 + 25 x gems, + 400 above 27 gems: 16 gems 1,000; 40 gems 2,000; 41 2,025.
    const std::vector<Case> cases = {
        {11, 0, "1,000", false, false},
        {31, 4, "2,000", true, false},
        {31, 5, "2,025", true, true},
    };
    for (const Case& c : cases) {
        GameRun run("seat_scores");
        start(run, gem_corridor(c.right, c.down), false);
        run.at(kReady_s + 0.5, "<Right>");
        run.at(kReady_s + 14, "<Down>");
        run.snap(kReady_s + 22, "end");
        run.at(kReady_s + 23, "\"y\"");
        run.snap(kReady_s + 40, "next");
        EXPECT_EQ(run.run(kSeatClock), 3) << c.score << run.stderr_text();
        ASSERT_NO_FATAL_FAILURE(check_seated(run));
        const Dump end = run.dump("end"), next = run.dump("next");
        EXPECT_EQ(end.at(4, 73, 5), c.score);
        // (The line for a new top score is written over the congratulation.)
        if (!c.top) {
            EXPECT_EQ(end.at(24, 30, 18), " CONGRATULATIONS! ") << c.score;
        }
        EXPECT_EQ(end.at(25, 55, 18), " Play again (Y/n)?") << c.score;
        EXPECT_EQ(end.at(19, 63, 10), " TOP SCORE") << c.score;
        EXPECT_EQ(end.at(20, 63, 8), "       0") << c.score;
        const std::string senior = " A Score over 2000 makes you a Senior Ghost!";
        EXPECT_EQ(end.at(10, 17, senior.size()) == senior, c.senior) << c.score;
        if (c.senior) {
            EXPECT_EQ(end.fg(10, 17), 14);
            EXPECT_EQ(end.at(11, 17, 45), "  You'll have extra Gems to start next game. ");
        }
        // The next game starts with the extra gems, or without.
        EXPECT_EQ(next.at(16, 73, 3), c.senior ? " 10" : "  5") << c.score;
        EXPECT_EQ(next.at(4, 73, 5), c.senior ? "  850" : "  725") << c.score;

        const std::string line = " DOUBLE CONGRATULATIONS!  You have exceeded the top score! ";
        EXPECT_EQ(end.at(24, 7, line.size()) == line, c.top) << c.score;
        const std::filesystem::path top = run.dir() / "TURNGATE.TOP";
        EXPECT_EQ(std::filesystem::exists(top), c.top) << c.score;
        if (c.top) {
            EXPECT_EQ(end.fg(24, 7), 12);
            const std::string text = read_file(top);
            EXPECT_EQ(text.rfind("2025,\"03-05-1990\",\"10:0", 0), 0u) << text;
            EXPECT_EQ(text.size(), std::string("2025,\"03-05-1990\",\"10:00:00\"\r\n").size());
        }
    }
}

TEST(TurngateSeat, AllSixKeysThenEsc) {
    GameRun run("seat_keys");
    start(run, {{12, 39, "abcdef"}}, false);
    run.at(kReady_s + 0.5, "<Right>");
    run.snap(kReady_s + 5, "keys");
    run.at(kReady_s + 5.5, "<Esc>");
    run.snap(kReady_s + 8, "end");
    EXPECT_EQ(run.run(kSeatClock), 3) << run.stderr_text();
    ASSERT_NO_FATAL_FAILURE(check_seated(run));
    const Dump keys = run.dump("keys"), end = run.dump("end");
    for (int colour = 9; colour <= 14; ++colour) {
        EXPECT_EQ(keys.at(colour - 3, 72, 1), "\xD4") << colour;
        EXPECT_EQ(keys.fg(colour - 3, 72), colour);
    }
    // 600 + 6 x 50 + 600 for all six, + 25 x 5 gems.
    EXPECT_EQ(keys.at(4, 73, 5), "1,625");
    EXPECT_EQ(end.at(24, 54, 26), " GAME CANCELED BY PLAYER! ");
    EXPECT_EQ(end.at(24, 30, 18), " CONGRATULATIONS! ");
    EXPECT_EQ(end.at(25, 10, 39), " YOU WIN!  YOU'VE GOT ALL OF THE KEYS! ");
    EXPECT_EQ(end.at(25, 55, 18), " Play again (Y/n)?");
}

}  // namespace
}  // namespace gamepack::turngate_scenario
