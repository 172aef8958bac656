// Whole runs of the program under the harness: a key script, a fixed clock and date, a
// ROLLGRID.DAT of the test's own in the current folder, and what the run left behind.
#include "scenario.h"

#include <gtest/gtest.h>

#include <regex>

namespace gamepack::rollgrid_scenario {
namespace {

// Keys typed before a question wait in the keyboard buffer and answer it, so the
// opening answers are typed at once; the game's own keys come well after the game has
// started, whatever the length of the title tune.
constexpr double kPlay_s = 12;

std::vector<std::string> title_lines() {
    std::vector<std::string> t;
    t.push_back("╔══════════════════════════════════════╗");  // exactly 40 wide
    for (int i = 2; i <= 15; ++i) t.push_back("title line " + std::to_string(i));
    return t;
}

// 25 balls on row 3, every other column from 10 to 58, with room to roll on row 2 and
// down column 2; everything else is wall.
MazeBuilder row_of_balls() {
    MazeBuilder m;
    for (int c = 10; c <= 58; c += 2) m.free(3, c);
    for (int c = 2; c <= 79; ++c) m.free(2, c);
    for (int r = 2; r <= 24; ++r) m.free(r, 2);
    return m;
}

// The same row of balls with a hole above each ball.
MazeBuilder balls_under_holes() {
    MazeBuilder m;
    for (int c = 10; c <= 58; c += 2) m.free(3, c).set(2, c, static_cast<char>(176));
    return m;
}

DataFile data_with(const MazeBuilder& maze) {
    DataFile f;
    f.title = title_lines();
    f.maze = maze.utf8();
    return f;
}

const std::string kBall = "\x02";

TEST(RollgridScenario, TitleScreenTuneAndSoundQuestion) {
    GameRun run("title");
    run.data_file(data_with(row_of_balls()));
    run.snap(2.0, "title");
    run.snap(9.0, "question");
    EXPECT_EQ(run.run(), 3) << run.stderr_text();

    const Dump title = run.dump("title");
    ASSERT_TRUE(title.loaded());
    EXPECT_EQ(title.mode, "mode text 40");
    EXPECT_EQ(title.rows[1], cp437(title_lines()[0])) << "a full 40-column line takes one row";
    EXPECT_EQ(title.at(2, 1, 12), "title line 2");
    EXPECT_EQ(title.at(15, 1, 13), "title line 15");
    EXPECT_EQ(title.fg(2, 1), 0);
    EXPECT_EQ(title.bg(2, 1), 3);
    EXPECT_EQ(title.at(5, 18, 7), "WELCOME");
    EXPECT_EQ(title.at(8, 20, 2), "TO");
    EXPECT_EQ(title.at(11, 17, 8), "ROLLGRID");
    EXPECT_EQ(title.fg(11, 17), 15);
    EXPECT_EQ(title.bg(11, 17), 3);

    const Dump question = run.dump("question");
    EXPECT_EQ(question.at(21, 1, 23), "Rollgrid    Version 1.1");
    EXPECT_EQ(question.fg(21, 1), 7);
    EXPECT_EQ(question.at(18, 4, 31), "Do you want the sound on (Y/n)?");
    EXPECT_EQ(question.fg(18, 4), 15);
    EXPECT_EQ(question.bg(18, 4), 0);
    EXPECT_NE(question.rows[22].find_first_not_of(' '), std::string::npos) << "credit lines";

    // The title tune: a short rest, then notes within the tune's range (N1 to N55).
    const auto sound = run.sound();
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(sound[0].freq_hz, 0);
    int notes = 0;
    for (const Stretch& s : sound) {
        if (s.freq_hz == 0) continue;
        ++notes;
        EXPECT_GE(s.freq_hz, 32.0);
        EXPECT_LE(s.freq_hz, 741.0);
    }
    EXPECT_GE(notes, 20);
}

TEST(RollgridScenario, TiltsRollEveryBallThenEscAndASecondGameFromTheMasterMaze) {
    GameRun run("tilt");
    run.data_file(data_with(row_of_balls()));
    run.at(1.0, "\"n\"");
    run.at(1.1, "\"x\"");
    run.at(kPlay_s, "<Up>");
    run.snap(kPlay_s + 2, "up");
    run.at(kPlay_s + 3, "<Left>");
    run.snap(kPlay_s + 22, "left");
    run.at(kPlay_s + 23, "<Down>");
    run.at(kPlay_s + 23.5, "<Down>");
    run.snap(kPlay_s + 50, "down");
    run.at(kPlay_s + 51, "<Esc>");
    run.snap(kPlay_s + 52, "esc");
    run.at(kPlay_s + 53, "<Enter>");
    run.snap(kPlay_s + 54, "second");
    run.at(kPlay_s + 55, "<Esc>");  // starts the second game
    run.at(kPlay_s + 56, "<Esc>");  // and ends it
    run.at(kPlay_s + 57, "\"n\"");
    EXPECT_EQ(run.run(), 0) << run.stderr_text();

    auto balls_on = [](const Dump& d) {
        std::vector<std::pair<int, int>> at;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                if (d.rows[r][c - 1] == kBall[0]) at.push_back({r, c});
        return at;
    };
    std::vector<std::pair<int, int>> expected;
    for (int c = 10; c <= 58; c += 2) expected.push_back({2, c});
    EXPECT_EQ(balls_on(run.dump("up")), expected) << "Up: one row, stopped by the wall";

    expected.clear();
    for (int c = 2; c <= 26; ++c) expected.push_back({2, c});
    EXPECT_EQ(balls_on(run.dump("left")), expected) << "Left: rolled along row 2 and packed";

    // Down and Left: nine balls drop back into the pockets of row 3 under the packed
    // row; the other sixteen pour down column 2.
    expected.clear();
    for (int c = 10; c <= 26; c += 2) expected.push_back({3, c});
    for (int r = 9; r <= 24; ++r) expected.push_back({r, 2});
    const Dump down = run.dump("down");
    EXPECT_EQ(balls_on(down), expected);
    EXPECT_EQ(down.fg(24, 2), 14);
    EXPECT_EQ(down.bg(24, 2), 3);

    const Dump esc = run.dump("esc");
    EXPECT_EQ(esc.at(25, 24, 33), " Do you want to play again (Y/n)?");
    for (int r = 1; r <= 24; ++r) EXPECT_FALSE(esc.row_has(r, "TOP TEN")) << "no score box";
    EXPECT_FALSE(run.score_file()) << "Esc scores nothing";

    const Dump second = run.dump("second");
    expected.clear();
    for (int c = 10; c <= 58; c += 2) expected.push_back({3, c});
    EXPECT_EQ(balls_on(second), expected) << "the second game starts from the master maze";
    EXPECT_EQ(second.at(25, 25, 31), " < Press any <KEY> to start  > ");
    EXPECT_EQ(second.at(1, 35, 10), " ROLLGRID ");
    EXPECT_EQ(second.fg(1, 35), 9);
}

TEST(RollgridScenario, PerfectWinAtFourTenthsScoresFiveHundredWithSoundOff) {
    GameRun run("win");
    run.data_file(data_with(gathered_nineteen()));
    run.at(1.0, "\"n\"");
    run.at(1.1, "\"x\"");
    run.snap(kPlay_s, "bar");
    run.at(kPlay_s + 1, "<Tab>");
    run.snap(kPlay_s + 3, "faster");
    run.at(kPlay_s + 4, "<S-Tab>");
    run.snap(kPlay_s + 6, "back");
    run.at(kPlay_s + 8, "<Space>");
    run.snap(kPlay_s + 10, "box");
    run.at(kPlay_s + 11, "\"Ann\"");
    run.at(kPlay_s + 12, "<Enter>");
    run.at(kPlay_s + 13, "<Space>");
    run.snap(kPlay_s + 14, "again");
    run.at(kPlay_s + 15, "\"n\"");
    EXPECT_EQ(run.run(), 0) << run.stderr_text();

    const std::string bar = "< Press <SPACE> to register Win >";
    EXPECT_EQ(run.dump("bar").at(25, 24, bar.size()), bar);
    const Dump faster = run.dump("faster");
    EXPECT_EQ(faster.at(25, 70, 8), "[ 0.300]");
    EXPECT_EQ(faster.at(25, 24, bar.size()), bar) << "the bar stays while the centre is taken";
    EXPECT_EQ(run.dump("back").at(25, 70, 8), "[ 0.400]");

    const Dump box = run.dump("box");
    EXPECT_EQ(box.at(24, 31, 18), " CONGRATULATIONS! ");
    EXPECT_EQ(box.fg(24, 31), 10);
    EXPECT_EQ(box.at(25, 28, 25), " That's a perfect score! ");
    EXPECT_EQ(box.at(1, 35, 10), " ROLLGRID ");
    EXPECT_EQ(box.fg(1, 35), 14);
    EXPECT_TRUE(box.row_has(4, "[ ROLLGRID TOP TEN SCOREBOX ]"));
    EXPECT_TRUE(std::regex_search(box.rows[17], std::regex("Score +500 "))) << box.rows[17];

    const auto top = run.score_file();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->substr(0, top->find("\r\n")), "\"Ann\",500,.4,\"05MAR90\"");

    EXPECT_GT(run.tones_at(2700), 0) << "the score box's alarm sounds with the sound off";
    EXPECT_EQ(run.tones_at(200), 0);
    EXPECT_EQ(run.dump("again").at(25, 24, 33), " Do you want to play again (Y/n)?");
}

// Every ball rolls into a hole in the first tick: -50 / 0.4. Sound on, the holes sound;
// sound off, they do not. With sound off an N typed while the last-but-one ball sinks
// is the last key read in the game, so the play-again question defaults to No.
TEST(RollgridScenario, LosingEveryBallScoresMinus125) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GameRun run(sound ? "lose_on" : "lose_off");
        run.data_file(data_with(balls_under_holes()));
        run.at(1.0, sound ? "\"y\"" : "\"n\"");
        run.at(1.1, "\"x\"");
        run.at(kPlay_s, "<Up>");
        // Each sink takes 2.2 s (and a little) with the sound off: ball 25 reads its key
        // 52.8 s after the tick began, ball 24 2.2 s before.
        if (!sound) run.at(kPlay_s + 52.3, "\"N\"");
        run.at(100, "\"Bob\"");
        run.at(101, "<Enter>");
        run.at(102, "<Space>");
        run.snap(103, "again");
        run.at(104, sound ? "\"n\"" : "<Enter>");
        EXPECT_EQ(run.run(), 0) << run.stderr_text();

        const Dump again = run.dump("again");
        EXPECT_TRUE(std::regex_search(again.rows[17], std::regex("Current Game +Score +-125 ")))
            << again.rows[17];
        EXPECT_EQ(again.at(25, 24, 33), sound ? " Do you want to play again (Y/n)?"
                                              : " Do you want to play again (y/N)?");
        EXPECT_FALSE(run.score_file()) << "-125 earns no place";
        EXPECT_EQ(run.tones_at(200), sound ? 25 : 0);
        const Dump final = run.dump("final");
        EXPECT_EQ(final.mode, "mode text 80");
        for (int r = 1; r <= 25; ++r) EXPECT_EQ(final.rows[r], std::string(80, ' ')) << "row " << r;
    }
}

TEST(RollgridScenario, EscAtTheSoundQuestionGoesToThePlayAgainQuestion) {
    GameRun run("escsound");
    run.data_file(data_with(row_of_balls()));
    run.at(1.0, "<Esc>");
    run.snap(9.0, "asked");
    run.at(10.0, "<Enter>");
    run.snap(40.0, "game");
    run.at(41.0, "<Esc>");
    run.at(42.0, "<Esc>");
    run.at(43.0, "\"n\"");
    EXPECT_EQ(run.run(), 0) << run.stderr_text();
    const Dump asked = run.dump("asked");
    EXPECT_EQ(asked.mode, "mode text 80");
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(asked.rows[r], std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(asked.at(25, 24, 33), " Do you want to play again (Y/n)?");
    EXPECT_EQ(run.dump("game").at(25, 25, 31), " < Press any <KEY> to start  > ");
}

TEST(RollgridScenario, ADataFileThatCannotBePlayedStopsWithAReport) {
    struct Case {
        const char* name;
        std::optional<DataFile> file;
        std::string report;
    };
    DataFile blank_mark = data_with(row_of_balls());
    blank_mark.mark = "<*> ";
    DataFile short_file = data_with(row_of_balls());
    short_file.maze.pop_back();
    MazeBuilder crowded = row_of_balls();
    crowded.set(3, 10, '#');
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "< ROLLGRID.DAT not found! >"},
        {"mark", blank_mark, "ROLLGRID DATA FILE CORRUPT!"},
        {"short", short_file, "< ROLLGRID.DAT is too short: it needs 45 lines! >"},
        {"crowded", data_with(crowded), "ROLLGRID DATA FILE CORRUPT!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(std::string("bad_") + c.name);
        if (c.file) run.data_file(*c.file);
        fs::create_directories(run.dir() / "nothing");
        EXPECT_EQ(run.run({{"GAMEPACK_DATA_DIR", (run.dir() / "nothing").string()},
                           {"GAMEPACK_TAIL", "30"}}),
                  2);
        const Dump final = run.dump("final");
        EXPECT_EQ(final.mode, "mode text 80");
        EXPECT_EQ(final.at(1, 1, c.report.size()), c.report);
        EXPECT_NE(run.stderr_text().find(c.report), std::string::npos) << run.stderr_text();
    }
}

}  // namespace
}  // namespace gamepack::rollgrid_scenario
