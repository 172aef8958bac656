// Harness scenarios: the real program headless with a key and mouse script.
#include "scenario.h"

#include <gtest/gtest.h>

namespace gamepack::ecorama_scenario {
namespace {

// Each case breaks one thing at the start-up and expects the report both on the final text screen
// and on the error output, with exit status 2.
TEST(EcoramaStart, FailurePathsShowTheirReportAndEndWithStatusTwo) {
    struct Case {
        const char* what;
        std::string display;
        int lines;  // of the shipped file written to the folder; -1 none at all
        bool bad_marker;
        const char* report;
        int row, column;
    };
    const char* kMissing = "Ecorama data file missing or corrupt!";
    const char* kAdapter = "< Ecorama requires an EGA or VGA color adapter! >";
    // The cut-off lengths follow the layout of the shipped file: 10 lines stop within the title,
    // 23 stop just before the marker line, and 40 include the marker but not the end of the rules.
    // Adding or removing lines near the top of that file means changing these numbers.
    const Case cases[] = {
        {"corrupt marker", "ega", 1000, true, "Ecorama data file corrupt!", 15, 30},
        {"missing", "ega", -1, false, kMissing, 15, 30},
        {"short title", "ega", 10, false, kMissing, 15, 30},
        {"no marker", "ega", 23, false, kMissing, 15, 30},
        {"rules without an end", "ega", 40, false, kMissing, 15, 30},
        {"cga", "cga", 1000, false, kAdapter, 1, 1},
        {"mono", "mono", 1000, false, kAdapter, 1, 1},
    };
    for (const Case& c : cases) {
        // The name is built from the case, "fail_ega1000m" for the first, so that no two cases
        // share a folder and its files.
        GameRun run(std::string("fail_") + c.display + std::to_string(c.lines) +
                    (c.bad_marker ? "m" : ""));
        std::vector<std::string> lines = shipped_lines();
        if (c.lines >= 0 && c.lines < static_cast<int>(lines.size()))
            lines.resize(static_cast<size_t>(c.lines));
        // Index 23 is the 24th line, the same one that the 23-line case leaves out.
        if (c.bad_marker) lines[23] = "<X>";
        if (c.lines >= 0) run.data_lines(lines);
        std::map<std::string, std::string> env = {{"GAMEPACK_DISPLAY", c.display}};
        // Besides writing no file, this case points the data folder at an empty directory, so that
        // the shipped file is not picked up in its place.
        if (c.lines < 0) {
            std::filesystem::create_directories(run.dir() / "nothing");
            env["GAMEPACK_DATA_DIR"] = (run.dir() / "nothing").string();
        }
        // The rules are read only when asked for.
        run.keys(kTypeAhead_s, {"\"y\"", "<Enter>", "<Enter>", "<Enter>", "<Enter>"});
        run.snap(kRulesQuestion_s + 5, "later");
        EXPECT_EQ(run.run(env), 2) << c.what;
        const Dump d = run.dump("final");
        EXPECT_EQ(d.mode, "mode text 80") << c.what;
        // Compares exactly as many characters as the report has, starting at its row and column.
        EXPECT_EQ(d.at(c.row, c.column, std::string(c.report).size()), c.report) << c.what;
        EXPECT_NE(run.stderr_text().find(c.report), std::string::npos) << c.what;
    }
}

// The yes to the rules waits in the keyboard buffer until the question comes. After that keys and
// snapshots alternate a second or more apart, so each picture is taken once the previous key has
// had its effect.
TEST(EcoramaStart, TheRulesPagesAndTheirExit) {
    GameRun run("rules");
    run.at(kTypeAhead_s, "\"y\"");
    run.snap(kRulesQuestion_s + 1, "page1");
    run.at(kRulesQuestion_s + 2, "<Space>");
    run.snap(kRulesQuestion_s + 3, "page2");
    // A small x has to leave the rules as well, although the prompt shows a capital one.
    run.at(kRulesQuestion_s + 4, "\"x\"");
    run.snap(kRulesQuestion_s + 6, "questions");
    // Status 3 is expected wherever the script runs out while the program is still going; the one
    // run below that declines another game expects 0.
    EXPECT_EQ(run.run(), 3);
    const Dump p1 = run.dump("page1"), p2 = run.dump("page2"), q = run.dump("questions");
    EXPECT_TRUE(p1.row_has(1, "E C O R A M A   -   T H E   R U L E S"));
    EXPECT_EQ(p1.at(25, 20, 41), " <Press any <KEY> to continue or e<X>it> ");
    EXPECT_EQ(p1.bg(3, 3), 1);
    EXPECT_TRUE(p2.row_has(1, "THE PLAYER RACK AND THE SPIN"));
    EXPECT_EQ(q.at(22, 1, 27), "Do you want sound (Y/n)?   ");
    // The date comes from the clock the harness sets, not from the day the test is run.
    EXPECT_EQ(q.at(1, 1, 8), "03/05/90");
    EXPECT_TRUE(q.row_has(14, "T H E   B I O S P H E R E"));
}

TEST(EcoramaStart, TheGameFileDigitComesFromADigitKeyAndANewTallyFileIsMade) {
    GameRun run("tally");
    run.keys(kTypeAhead_s, {"\"n\"", "\"y\"", "\"y\""});
    run.at(kRulesQuestion_s + 2, "\"a\"");
    run.at(kRulesQuestion_s + 2.5, "<Enter>");
    run.snap(kRulesQuestion_s + 3, "digit");
    run.at(kRulesQuestion_s + 3.5, "\"7\"");
    run.snap(kRulesQuestion_s + 4, "disk");
    run.at(kRulesQuestion_s + 5, "\"y\"");
    run.snap(kRulesQuestion_s + 10, "score");
    EXPECT_EQ(run.run(), 3);
    EXPECT_EQ(run.dump("digit").at(22, 1, 40), "Press number for the desired game file: ");
    EXPECT_EQ(run.dump("disk").at(25, 10, 46), "< DISK ACCESS ERROR >  Is disk ready (Y/n)?   ");
    const Dump s = run.dump("score");
    // The two scores are written as numbers: a blank before and after each.
    EXPECT_EQ(s.at(16, 5, 32), "The highest score to date is 1 .");
    EXPECT_EQ(s.at(17, 5, 44), "To qualify for the list, you must exceed 0 .");
    EXPECT_EQ(s.at(14, 5, 14), "    Last Game:");
    EXPECT_EQ(s.at(25, 10, 31), "Are you ready to play (Y/n)?   ");
    // The tally file is a score file: it goes to the score-file place, not beside a
    // data file that is not in the current directory.
    EXPECT_FALSE(run.file("ECORA7.DAT"));
    const std::string tally = read_file(run.dir() / "home" / "gamepack" / "ECORA7.DAT");
    EXPECT_TRUE(tally.starts_with("TOP TEN GAMES:     POPULATION    TYPE      SCORE    DATE"));
    EXPECT_NE(tally.find("\r\n, 0, 0,OCEAN , 0,03/05/90,10:00:"), std::string::npos) << tally;
    EXPECT_TRUE(tally.ends_with(",,,,,,\r\n<END>\r\n"));
}

// Checks that the loss of the tally file is reported but does not stop the program: the score
// screen still comes, without the comparison, and then the question for the first name.
TEST(EcoramaStart, ATallyFileThatCannotBeMadeSwitchesComparingOffAndThePlayGoesOn) {
    GameRun run("no_tally");
    // The score-file folder cannot be made: where it should be stands a file.
    run.write("not_a_folder", "x");
    run.keys(kTypeAhead_s, {"\"n\"", "\"n\"", "\"y\""});
    run.at(kRulesQuestion_s + 2, "\"5\"");
    run.at(kRulesQuestion_s + 3, "\"y\"");
    run.snap(kRulesQuestion_s + 4, "report");
    run.snap(kRulesQuestion_s + 8, "score");
    run.keys(kRulesQuestion_s + 9, {"\"y\"", "\"y\""});
    run.snap(kRulesQuestion_s + 11, "names");
    // Making a folder beneath an ordinary file fails whatever the permissions, so this also works
    // for a user who may write anywhere.
    EXPECT_EQ(run.run({{"XDG_DATA_HOME", (run.dir() / "not_a_folder").string()}}), 3);
    EXPECT_TRUE(run.dump("report").row_has(25, "ECORA5.DAT cannot be written here"))
        << run.dump("report").rows[25];
    const Dump score = run.dump("score");
    // With comparing on, this row would hold the highest score, as in the test of the new tally
    // file; its absence shows that comparing was switched off.
    EXPECT_FALSE(score.row_has(16, "The highest score to date"));
    EXPECT_EQ(score.at(14, 5, 14), "    Last Game:");
    EXPECT_TRUE(run.dump("names").row_has(24, "Player 1, please enter your name:"));
}

TEST(EcoramaStart, QuickClicksAnswerTheQuestions) {
    GameRun run("quick");
    // The rules: a right click held 50 ms (No); sound: a left click whose press and
    // release come in one moment (Yes); comparing: the same with the right button.
    double t = run.click(kRulesQuestion_s + 0.5, 200, 100, 2);
    run.snap(t + 0.5, "sound");
    t = run.click(t + 1, 200, 100, 1, 0);
    run.snap(t + 0.5, "compare");
    t = run.click(t + 1, 200, 100, 2, 0);
    run.snap(t + 1, "ready");
    EXPECT_EQ(run.run(), 3);
    EXPECT_TRUE(run.dump("sound").row_has(22, "Do you want sound")) << run.dump("sound").rows[22];
    EXPECT_TRUE(run.dump("compare").row_has(22, "Do you want to compare scores"));
    const Dump ready = run.dump("ready");
    EXPECT_TRUE(ready.row_has(25, "Are you ready to play")) << ready.rows[25];
    // Not comparing: only the last game's row.
    EXPECT_TRUE(ready.row_has(14, "Last Game:"));
    EXPECT_FALSE(ready.row_has(4, "Last Game:"));
}

TEST(EcoramaStart, NamesAreAtMostFifteenCharacters) {
    GameRun run("long_name");
    run.start();
    // "Bartholomew" is 11 characters and the space is the 12th, so the limit of 15 leaves "Fit" of
    // the surname.
    run.keys(kEnrolment_s, {"\"Bartholomew Fitzgerald\"", "<Enter>"}, 0.05);
    run.snap(kEnrolment_s + 3, "colour");
    EXPECT_EQ(run.run(), 3);
    EXPECT_EQ(run.dump("colour").at(24, 5, 22), "Ok Bartholomew Fit, no");
}

// Two people enrol, an empty third name ends the list and the computer joins. The rack is read
// once before play for the zones and once after placement for the markers left.
TEST(EcoramaStart, EnrolmentWithAColourExchangeARejectedDigitAndTheComputer) {
    GameRun run("enrol");
    run.start();
    double t = run.keys(kEnrolment_s, {"\"Ann\"", "<Enter>", "\"3\"", "\"y\""});
    t = run.keys(t + 1, {"\"Bob\"", "<Enter>", "\"1\"", "\"5\""});
    run.snap(t + 0.5, "bob");
    // The yes confirms Bob's colour and the bare Enter stands for no further name, which leads to
    // the question about the computer.
    t = run.keys(t + 1, {"\"y\"", "<Enter>"});
    run.snap(t + 0.5, "may_i");
    t = run.keys(t + 1, {"\"y\""});
    run.snap(t + 0.5, "correct");
    // The answers are: everything is correct, the first player left to chance, and random
    // placement for Ann and for Bob.
    t = run.keys(t + 1, {"\"y\"", "<Enter>", "\"y\"", "\"y\""});
    run.snap(t + 8, "turn");
    EXPECT_EQ(run.run(), 3);
    const Dump bob = run.dump("bob");
    EXPECT_EQ(bob.at(24, 1, 40), "Now, Bob, you are a SWAMP  dwelling crea");
    EXPECT_EQ(bob.at(25, 1, 58), "and you are using the color to the right.  Is that correct");
    EXPECT_EQ(run.dump("may_i").at(23, 10, 24), "May I play too (Y/n)?   ");
    const Dump c = run.dump("correct");
    EXPECT_EQ(c.at(25, 20, 21), "Is everything correct");
    // The rack: Ann BRUSH, Bob SWAMP, the computer the zone the exchanges left (LAKE).
    EXPECT_EQ(c.at(11, 75, 6), "BRUSH ");
    EXPECT_EQ(c.at(13, 75, 6), "SWAMP ");
    EXPECT_EQ(c.at(15, 75, 6), "LAKE  ");
    // The rack gives a player two rows, the zone on the first, so row 17 belongs to a fourth
    // player and must be blank.
    EXPECT_EQ(c.at(17, 75, 6), "      ");
    const Dump turn = run.dump("turn");
    // Stops before the name, because the first player was drawn at random.
    EXPECT_EQ(turn.at(24, 10, 15), "It's your turn ");
    // Two humans: 28 markers each, 14 placed; the computer places as many as a human.
    EXPECT_EQ(turn.at(12, 71, 3), " 14");
    EXPECT_EQ(turn.at(14, 71, 3), " 14");
    // 10 left after placing 14 means the computer was given 24 markers, four fewer than a human.
    EXPECT_EQ(turn.at(16, 71, 3), " 10");
}

// Ann has 20 markers to place: three by keys, six clicks on row 7, five on row 11 and six on row
// 13. The counts in the prompt follow from that, 20 - 3 = 17 and 20 - 14 = 6.
TEST(EcoramaStart, PlacementByKeysAndClicks) {
    GameRun run("place");
    run.start();
    double t = run.keys(kEnrolment_s, {"\"Ann\"", "<Enter>", "\"1\"", "\"y\"", "<Enter>", "\"n\"",
                                       "\"y\"", "\"1\""});
    // Ann places by hand: keys along row 9, clicks on rows 7 and 11.
    t = run.keys(t + 1, {"\"n\""});
    // The cursor starts on (9, 4) and the two moves to the right lead to column 6. The last Enter
    // falls on the cell just filled and must not use up a marker, which is why 17 remain and not
    // 16.
    t = run.keys(t + 1, {"<Enter>", "<Right>", "<Enter>", "<Right>", "<Enter>", "<Enter>"}, 0.5);
    run.snap(t + 0.5, "three");
    t += 1;
    for (int c = 2; c <= 7; ++c) {
        const ecorama::Point p = ecorama::centre(7, c);
        // Clicks a few pixels off the centre, here and with the opposite signs on row 11, must
        // still find the right cell.
        t = run.click(t, p.x + 6, p.y - 4);
    }
    for (int c = 2; c <= 6; ++c) {
        const ecorama::Point p = ecorama::centre(11, c);
        t = run.click(t, p.x - 6, p.y + 4);
    }
    // click returns half a second after its start, so 0.2 s before t lies after the last release
    // and before the first click on row 13.
    run.snap(t - 0.2, "fourteen");
    for (int c = 2; c <= 7; ++c) {
        const ecorama::Point p = ecorama::centre(13, c);
        t = run.click(t, p.x, p.y);
    }
    run.snap(t + 1, "placed");
    EXPECT_EQ(run.run(), 3);
    const Dump three = run.dump("three");
    EXPECT_EQ(cell_digit(three, 9, 4), '1');
    EXPECT_EQ(cell_digit(three, 9, 5), '1');
    EXPECT_EQ(cell_digit(three, 9, 6), '1');
    EXPECT_EQ(three.at(24, 10, 38), "Ann, place 17 markers on the Biosphere");
    EXPECT_EQ(run.dump("fourteen").at(24, 10, 37), "Ann, place 6 markers on the Biosphere");
    const Dump placed = run.dump("placed");
    for (const int row : {7, 13})
        for (int c = 2; c <= 7; ++c) EXPECT_EQ(cell_digit(placed, row, c), '1') << row << "," << c;
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(cell_digit(placed, 11, c), '1') << c;
    // One human and no computer: 40 markers, 20 of them placed.
    EXPECT_EQ(placed.at(24, 10, 18), "It's your turn Ann");
    EXPECT_EQ(placed.at(12, 71, 3), " 20");
}

// Goes from the score screen to the first spin with left clicks and a few keys, ends the game with
// both buttons, and declines another. It is the one scenario here that lets the program finish by
// itself.
TEST(EcoramaGame, BothButtonsAtTheSpinEndTheGameAndALeftClickAnswersYes) {
    GameRun run("esc");
    // The questions after the opening ones answered with left clicks.
    run.keys(kTypeAhead_s, {"\"n\"", "\"n\"", "\"n\""});
    double t = kRulesQuestion_s + 3;
    for (int i = 0; i < 2; ++i) t = run.click(t, 200, 100);  // ready, satisfactory
    t = run.keys(kEnrolment_s + 2, {"\"Ann\"", "<Enter>", "\"1\""});
    // Is that correct, a second name (a click is Enter: none), may I play too, is
    // everything correct, the first player (chosen at random), random placement.
    for (int i = 0; i < 6; ++i) t = run.click(t + 0.5, 200, 100);
    // Leaves 8 s for the random placement, so that the picture shows the first turn.
    run.snap(t + 8, "turn");
    // The button value is a set of bits, 1 for left and 2 for right, so 3 presses both at once.
    t = run.click(t + 10, 200, 100, 3);
    run.snap(t + 0.5, "terminated");
    run.snap(t + 12, "again");
    run.at(t + 13, "\"n\"");
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.dump("turn").at(24, 10, 15), "It's your turn ");
    const Dump end = run.dump("terminated");
    // The name is left out of the comparison because the first player, whose spin this is, was
    // chosen at random.
    EXPECT_TRUE(end.row_has(22, "GAME TERMINATED BY ")) << end.rows[22];
    EXPECT_EQ(end.at(25, 1, 44), "The scores are displayed in the player rack.");
    EXPECT_EQ(run.dump("again").at(25, 10, 31), "Would you like to play again (Y");
}

// The second game keeps Ann and the computer, so after the board is accepted no names, colours or
// computer question may appear. Choosing the computer to begin this time shows that the order is
// asked afresh.
TEST(EcoramaGame, AReplayWithTheSamePlayersAsksOnlyWhetherEverythingIsCorrect) {
    GameRun run("replay");
    run.start();
    // Ann alone with the computer, she begins, both placed at random; Esc at the spin.
    double t = run.keys(kEnrolment_s, {"\"Ann\"", "<Enter>", "\"1\"", "\"y\"", "<Enter>", "\"y\"",
                                       "\"y\"", "\"1\"", "\"y\""});
    // Ann was picked to begin, so Esc at her spin must name her in the closing message.
    t = run.keys(t + 5, {"<Esc>"});
    run.snap(t + 1, "ended");
    // Again: a new board over the old picture, then only "Is everything correct".
    t = run.keys(t + 12, {"\"y\""});
    run.snap(t + 1, "board");
    // Accepts the new board; the next picture must already be the question whether everything is
    // correct.
    t = run.keys(t + 2, {"\"y\""});
    run.snap(t + 1, "correct");
    // The answers are: everything is correct, player 2 (the computer) begins, and Ann's markers
    // are placed at random.
    t = run.keys(t + 2, {"\"y\"", "\"2\"", "\"y\""});
    run.snap(t + 5, "turn");
    EXPECT_EQ(run.run(), 3);
    EXPECT_TRUE(run.dump("ended").row_has(22, "GAME TERMINATED BY Ann!"));
    EXPECT_TRUE(run.dump("board").row_has(25, "Is the Ecorama Biosphere satisfactory"));
    const Dump correct = run.dump("correct");
    EXPECT_EQ(correct.at(25, 20, 21), "Is everything correct");
    // The rack shows the last game's scores until the players are confirmed.
    EXPECT_EQ(correct.at(12, 71, 3), "  0");
    const Dump turn = run.dump("turn");
    EXPECT_EQ(turn.at(24, 10, 22), "It's your turn Ecorama");
    // The same rack row that showed the score of 0 now holds the markers left, 20 for Ann and 20
    // for the computer.
    EXPECT_EQ(turn.at(12, 71, 3), " 20");
    EXPECT_EQ(turn.at(14, 71, 3), " 20");
}

TEST(EcoramaGame, AfterAGameSkippedForWantOfPlayersTheNextGameEnrolsAgain) {
    GameRun run("skipped");
    run.start();
    double t = run.keys(kEnrolment_s, {"\"Ann\"", "<Enter>", "\"1\"", "\"y\"", "<Enter>", "\"y\"",
                                       "\"y\"", "\"1\"", "\"y\""});
    t = run.keys(t + 5, {"<Esc>"});
    // Again; "N" at "Is everything correct" and no first name: no game.
    t = run.keys(t + 12, {"\"y\""});
    t = run.keys(t + 2, {"\"y\""});
    t = run.keys(t + 2, {"\"n\""});
    t = run.keys(t + 1, {"<Enter>"});
    run.snap(t + 2, "skipped");
    // Again: the players are asked for, not confirmed.
    t = run.keys(t + 3, {"\"y\""});
    t = run.keys(t + 2, {"\"y\""});
    run.snap(t + 1, "names");
    EXPECT_EQ(run.run(), 3);
    EXPECT_TRUE(run.dump("skipped").row_has(25, "Would you like to play again"));
    const Dump names = run.dump("names");
    EXPECT_TRUE(names.row_has(24, "Player 1, please enter your name")) << names.rows[24];
    EXPECT_FALSE(names.row_has(25, "Is everything correct"));
}

}  // namespace
}  // namespace gamepack::ecorama_scenario
