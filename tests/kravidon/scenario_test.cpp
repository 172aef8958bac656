// Whole runs of Kravidon under the harness: a key script, a fixed clock and date, the
// shipped KRAVIDON.DAT in the current folder, and what the run left behind.
#include "scenario.h"

#include <gtest/gtest.h>

namespace gamepack::kravidon_scenario {
namespace {

// Keys and snaps are queued with their virtual second, and nothing plays before run(). A status of
// 3 means the program was still going at the time limit, 0 that it ended by itself. The dumps are
// read afterwards.
TEST(KravidonScenario, TitleThenTheOptionKeysThenThePages) {
    GameRun run("options");
    run.at(1, "\"y\"");
    run.snap(7, "options");
    run.at(8, "\"m\"");  // sound mode 2 to 0
    run.snap(9, "mode");
    run.at(10, "<Tab>");
    // One Tab takes a tenth off the delay, 1.000 to 0.900. The snap comes while the box with the
    // new value is still on the screen.
    run.snap(11.5, "speed");
    run.at(14, "\"m\"");  // 0 to 1
    run.snap(15, "mode2");
    run.at(16, "\"m\" <Enter>");  // Enter after a letter leaves the loop
    run.snap(18, "page1");
    EXPECT_EQ(run.run(), 3) << run.stderr_text();

    const Dump options = run.dump("options");
    EXPECT_NE(options.rows[3].find("SOUND AND SPEED OPTIONS"), std::string::npos);
    EXPECT_NE(options.rows[17].find("FULLY ACTIVE"), std::string::npos);
    EXPECT_NE(options.rows[23].find("Press <KEY> to hear sound"), std::string::npos);
    // The four blanks matter: "DISABLED" is shorter than the "FULLY ACTIVE" it replaces, and the
    // rest of the old name must be wiped.
    EXPECT_NE(run.dump("mode").rows[17].find("DISABLED    "), std::string::npos);
    // The page names the sound modes in the order M steps through them.
    std::string steps;
    // The snaps were taken in modes 2, 0 and 1, so joining their names in this order gives the
    // list as M steps through it.
    for (const char* snap : {"options", "mode", "mode2"}) {
        const std::string line = run.dump(snap).rows[17];
        const size_t from = line.find("SOUND MODE IS  ") + 15;
        // The name starts right after the 15 characters of the label and ends at the first double
        // blank. A single blank, as in "FULLY ACTIVE", does not cut it.
        std::string mode = line.substr(from, line.find("  ", from) - from);
        // The status line has the names in capitals, the sentence on row 14 in small letters.
        for (char& ch : mode) ch = static_cast<char>(std::tolower(ch));
        steps += (steps.empty() ? "" : ", ") + mode;
    }
    EXPECT_NE(options.rows[14].find("sound mode: " + steps + "."), std::string::npos)
        << options.rows[14];
    const Dump speed = run.dump("speed");
    EXPECT_EQ(speed.at(25, 70, 8), "[ 0.900]") << "the new delay shows while it ticks";
    EXPECT_EQ(speed.fg(25, 71), 0);
    EXPECT_EQ(speed.bg(25, 71), 7);
    const Dump page1 = run.dump("page1");
    EXPECT_NE(page1.rows[2].find("YOUR MISSION"), std::string::npos);
    EXPECT_NE(page1.rows[25].find("Press any <KEY> to continue"), std::string::npos);
}

// The farewell is drawn in 40 columns and waits for a key. The Space lets the program end by
// itself with status 0, and by then the screen has to be back in 80 columns, which the "final"
// dump shows.
TEST(KravidonScenario, EscapeAtTheFirstQuestionShowsTheFarewell) {
    GameRun run("farewell");
    run.at(1, "<Esc>");
    run.snap(14, "farewell");
    run.at(15, "<Space>");
    EXPECT_EQ(run.run(), 0) << run.stderr_text();
    const Dump farewell = run.dump("farewell");
    EXPECT_EQ(farewell.mode, "mode text 40");
    EXPECT_EQ(farewell.at(10, 4, 34), " YOU HAVE BEEN RETURNED TO EARTH! ");
    EXPECT_EQ(farewell.at(17, 7, 26), "  on your next endeavor!  ");
    EXPECT_EQ(run.dump("final").mode, "mode text 80");
}

// An empty name is filled in as Waldo, and the name can still be replaced after that. The star
// brings up the orders again for a new galaxy, and Kim then signs on for it, so one run covers
// three passes through the name field.
TEST(KravidonScenario, AnEmptyNameIsWaldoAndAStarMakesAnotherGalaxy) {
    GameRun run("names");
    run.at(1, "\"n\"");
    run.at(kName_s, "<Enter>");
    run.snap(kName_s + 1, "waldo");
    run.at(kName_s + 2, "<C-End> \"*\" <Enter>");
    run.snap(kName_s + 6, "again");
    run.at(kName_s + 8, "<C-End> \"Kim\" <Enter>");
    run.snap(kName_s + 14, "loop");
    EXPECT_EQ(run.run(), 3) << run.stderr_text();
    EXPECT_TRUE(run.shows("waldo", "Enter your name in the Captain's Log:  Waldo"));
    EXPECT_TRUE(run.shows("again", "Your orders are as follows:"));
    EXPECT_TRUE(run.shows("loop", "Your orders, Captain Kim?"));
}

TEST(KravidonScenario, AnUnknownKeyShowsTheOrders) {
    GameRun run("help");
    run.sign_on();
    run.at(kOrders_s, "\"?\"");
    run.snap(kOrders_s + 2, "help");
    // The clock picks a quadrant without warships, so no attack writes over the list of orders.
    EXPECT_EQ(run.run_at(kBaseNearby), 3) << run.stderr_text();
    EXPECT_TRUE(run.shows("help", "║   <N>avigation"));
    EXPECT_TRUE(run.shows("help", "║  e<X>it to self-destruct   ║"));
    EXPECT_TRUE(run.shows("help", "    ╚════════════════════════════╝"));
}

// Each flight takes a course and then a warp factor, where 0.1 is one sector. The second order
// waits 17 seconds after the first flight's last key, since keys sent while the ship is still
// moving would not meet the order prompt.
TEST(KravidonScenario, DockingBesideAStarbase) {
    GameRun run("dock");
    run.sign_on();
    // One sector right to 3/6, then three down to 6/6, beside the base at 7/6.
    run.at(kOrders_s, "\"n\"");
    run.at(kOrders_s + 2, "\"3\" <Enter>");
    run.at(kOrders_s + 3, "\"0.1\" <Enter>");
    run.at(kOrders_s + 20, "\"n\"");
    run.at(kOrders_s + 22, "\"5\" <Enter>");
    run.at(kOrders_s + 23, "\"0.3\" <Enter>");
    run.snap(kOrders_s + 45, "docked");
    EXPECT_EQ(run.run_at(kBaseNearby), 3) << run.stderr_text();
    EXPECT_TRUE(run.shows("docked", "SHIELDS DROPPED FOR DOCKING PURPOSES"));
    // (A random malfunction on the way has made the condition BLUE in this galaxy.)
    EXPECT_TRUE(run.shows("docked", "Energy ..............  3000"));
    EXPECT_TRUE(run.shows("docked", "Sector ..............  6/ 6"));
    EXPECT_TRUE(run.shows("docked", "SHIELDS DROPPED  "));
}

// Warp 2 to the right would take the ship from quadrant column 8 to column 10, off the map. The
// flight is stopped with a message that asks for a key, and afterwards the ship must still be in
// quadrant 5/8.
TEST(KravidonScenario, AFlightIntoThePerimeterIsDenied) {
    GameRun run("perimeter");
    run.sign_on();
    run.at(kOrders_s, "\"n\"");
    run.at(kOrders_s + 2, "\"3\" <Enter>");  // to the right, from quadrant 5/8
    run.at(kOrders_s + 3, "\"2\" <Enter>");
    run.snap(kOrders_s + 30, "denied");
    run.at(kOrders_s + 31, "<Space>");  // the acknowledgement
    run.snap(kOrders_s + 50, "after");
    EXPECT_EQ(run.run_at(kBaseNearby), 3) << run.stderr_text();
    EXPECT_TRUE(run.shows("denied", "IS HEREBY *DENIED*.    SHUT DOWN YOUR ENGINES!"));
    EXPECT_TRUE(run.shows("denied", "Captain, Spacewing requests you acknowlege:"));
    EXPECT_TRUE(run.shows("after", "Quadrant .............. 5/8"));
}

// The first run serves two ends: it shows the attack, and its sound log tells when the warning
// comes. The second run has the same clock, hence the same random numbers, and the same keys up to
// the warning, so that moment holds for it too.
TEST(KravidonScenario, TheWarshipsAttackAHesitatingCaptainUnlessAKeyComesInTime) {
    // First a captain who waits with the shields at 0: attacked, destroyed.
    GameRun waits("hesitate");
    waits.sign_on();
    waits.snap(300, "later");
    EXPECT_EQ(waits.run_at(kWarshipInLine), 3) << waits.stderr_text();
    EXPECT_TRUE(waits.shows("later", "The Vindicator has been DESTROYED!"));
    // The warning's alert chirp: the first 987 Hz tone after the order prompt came up.
    double warning_s = 0;
    for (const auto& s : waits.sound())
        if (s.freq_hz == 987 && s.start_s > kOrders_s) {
            warning_s = s.start_s;
            break;
        }
    // Without a warning the time stays 0, and the keys of the second run would be placed around
    // the start of the program, so the test stops here.
    ASSERT_GT(warning_s, kOrders_s);

    // The same run with a key during that warning: the order comes, the attack does not.
    GameRun answers("answer");
    answers.sign_on();
    // The warning text is up before its chirp sounds, so a snap just ahead of the tone already has
    // it.
    answers.snap(warning_s - 0.05, "warning");
    answers.at(warning_s + 0.5, "\"r\"");
    answers.snap(warning_s + 3.5, "after");
    EXPECT_EQ(answers.run_at(kWarshipInLine), 3) << answers.stderr_text();
    EXPECT_TRUE(answers.shows("warning", "WARNING>>"));
    EXPECT_FALSE(answers.shows("after", "UNIT HIT ON VINDICATOR FROM"));
    // The order was carried out with the shields still at 0, the state in which the waiting
    // captain was destroyed.
    EXPECT_TRUE(answers.shows("after", "Shields ............      0"));
}

// The computer's data can be checked by hand: from 3/10 to 7/6 is four sectors down and four left,
// a pure diagonal, so the course is 6 and the range 0.1 x sqrt(32) = 0.57. The same course is then
// typed for the shot.
TEST(KravidonScenario, ATorpedoDestroysAWarship) {
    GameRun run("torpedo");
    run.sign_on();
    run.at(kOrders_s, "\"c\"");
    run.at(kOrders_s + 2, "\"t\"");  // torpedo data
    run.snap(kOrders_s + 4, "data");
    // This "t" meets the order prompt and fires a torpedo, whereas the one before it was a command
    // to the computer.
    run.at(kOrders_s + 5, "\"t\"");
    run.at(kOrders_s + 7, "\"6\" <Enter>");
    run.snap(kOrders_s + 20, "hit");
    EXPECT_EQ(run.run_at(kWarshipInLine), 3) << run.stderr_text();
    EXPECT_TRUE(run.shows("data", "VINDICATOR TO GRAXIAN:  <COURSE=6.00  RANGE= 0.57>"));
    EXPECT_TRUE(
        run.shows("hit", "200 UNIT HIT ON GRAXIAN AT SECTOR  7/ 6     <<* GRAXIAN DESTROYED"));
    EXPECT_TRUE(run.shows("hit", "Torpedoes ..............  9"));
    EXPECT_TRUE(run.shows("hit", "Graxians left .........  15"));
}

// One run goes through the computer's commands, each opened with "c" from the order prompt. The
// times are offsets from the first order, and each snap comes before the key that leaves its
// screen, so a new step must keep that order.
TEST(KravidonScenario, TheComputersCommands) {
    GameRun run("computer");
    run.sign_on();
    double t = kOrders_s;
    run.at(t, "\"c\"");
    run.at(t + 2, "\"g\"");
    run.snap(t + 4, "record");
    run.at(t + 5, "\"c\"");
    run.at(t + 7, "\"q\"");  // not a command: the functions box
    run.snap(t + 8, "functions");
    run.at(t + 9, "<Enter>");  // leaves the computer, whatever was typed before
    run.at(t + 11, "\"c\"");
    run.at(t + 13, "\"s\"");
    run.snap(t + 15, "sensors");
    run.at(t + 16, "\"c\"");
    // The two empty entries stand for the ship's own position, so the calculator measures from a
    // place to itself. The result is the corner case of course 1 and range 0.
    run.at(t + 18, "\"d\" <Enter> <Enter>");  // here to here: range 0
    run.snap(t + 22, "calculator");
    // Declines handing the course to the navigator; otherwise the next "c" would not find the
    // order prompt.
    run.at(t + 23, "\"n\"");
    run.at(t + 25, "\"c\"");
    run.at(t + 27, "\"m\"");
    run.snap(t + 29, "status");
    run.at(t + 30, "<Space>");  // the status report, then the score box
    run.snap(t + 32, "scores");
    run.at(t + 33, "<Space>");
    run.snap(t + 35, "damage");
    EXPECT_EQ(run.run_at(kBaseNearby), 3) << run.stderr_text();
    EXPECT_TRUE(run.shows("record", "GALACTIC CUMULATIVE RECORD"));
    EXPECT_TRUE(run.shows("record", "The Vindicator is in quadrant 5/8"));
    const Dump record = run.dump("record");
    EXPECT_EQ(record.at(10, 47, 5), " 013 ") << "the first quadrant, recorded on entry";
    // The ship's own quadrant stands out by its light background.
    EXPECT_EQ(record.bg(10, 48), 7);
    EXPECT_TRUE(run.shows("functions", "FUNCTIONS AVAILABLE"));
    EXPECT_TRUE(run.shows("functions", "<D>irection/Distance Calculator"));
    EXPECT_TRUE(run.shows("functions", " ╚══════════════════════════════════╝"));
    EXPECT_TRUE(run.shows("sensors", "VINDICATOR TO STARBASE  <COURSE="));
    EXPECT_TRUE(run.shows("sensors", "NO ENEMY SHIPS IN THIS QUADRANT"));
    EXPECT_TRUE(run.shows("calculator", "Pass coordinates to Navigator (Y/n)?"));
    EXPECT_TRUE(run.shows("calculator", "COURSE 1.00    WARP FACTOR  0.00"));
    EXPECT_TRUE(run.shows("status", "STATUS REPORT"));
    // The same clock gives the same 17 warships in the tally of the self-destruct test below.
    EXPECT_TRUE(run.shows("status", "There are 17 Graxians left."));
    EXPECT_TRUE(run.shows("scores", "KRAVIDON TOP TEN SCOREBOX"));
    EXPECT_TRUE(run.shows("damage", "STATE OF REPAIR"));
}

// What "n" does depends on where the countdown was called. At start-up there is no mission to
// return to, so a new one begins with its orders; from the order prompt the mission goes on, with
// the instruments drawn again after the change of screen.
TEST(KravidonScenario, NInTheCountdownFromStartUpStartsAMissionAndFromThePromptGoesBack) {
    GameRun start("countdown_start");
    start.at(1, "\"y\"");
    start.at(7, "<Enter>");  // the option page
    start.at(9, "<Esc>");    // page 1: the instructions end
    start.at(11, "<Esc>");   // ready to play? Escape: self-destruct
    start.snap(14, "countdown");
    start.at(15, "\"n\"");
    start.snap(22, "orders");
    EXPECT_EQ(start.run(), 3) << start.stderr_text();
    EXPECT_TRUE(start.shows("countdown", " <SELF-DESTRUCT> "));
    EXPECT_EQ(start.dump("countdown").mode, "mode text 40");
    EXPECT_TRUE(start.shows("orders", "Your orders are as follows:"));

    GameRun prompt("countdown_prompt");
    prompt.sign_on();
    prompt.at(kOrders_s, "\"x\"");
    prompt.snap(kOrders_s + 4, "countdown");
    prompt.at(kOrders_s + 5, "\"n\"");
    prompt.snap(kOrders_s + 8, "back");
    EXPECT_EQ(prompt.run_at(kBaseNearby), 3) << prompt.stderr_text();
    EXPECT_TRUE(prompt.shows("countdown", "SEQUENCE ACTIVATED"));
    EXPECT_TRUE(prompt.shows("back", "Your orders, Captain Tester?"));
    EXPECT_TRUE(prompt.shows("back", "SHIP'S INSTRUMENTS"));
}

// The countdown starts at about 11 s and has run out by the snap at 40 s. "no" leads to the
// farewell and status 0; "aye" starts a mission, which goes on until the time limit and so gives
// 3.
TEST(KravidonScenario, ACountdownRunOutBeforeAnyMissionOnlyCallsForAVolunteer) {
    struct Case {
        const char* answer;
        int status;
    } cases[] = {{"no", 0}, {"aye", 3}};
    for (const Case& c : cases) {
        GameRun run(std::string("no_mission_") + c.answer);
        run.at(1, "\"y\"");
        run.at(7, "<Enter>");  // the option page
        run.at(9, "<Esc>");    // page 1: the instructions end
        run.at(11, "<Esc>");   // ready to play? Escape: self-destruct, left to run out
        run.snap(40, "volunteer");
        run.at(41, "\"" + std::string(c.answer) + "\" <Enter>");
        run.snap(50, "after");
        // After "no" this key closes the farewell, without which the program would wait there
        // until the time limit.
        run.at(51, "<Space>");
        EXPECT_EQ(run.run(), c.status) << c.answer << run.stderr_text();
        // No mission was flown: no verdict, no rating and nothing for the score box.
        EXPECT_TRUE(run.shows("volunteer", "IS THERE A VOLUNTEER?")) << run.text("volunteer");
        EXPECT_FALSE(run.file("KRAVIDON.TOP")) << c.answer;
        if (c.status == 0)
            EXPECT_TRUE(run.shows("after", " YOU HAVE BEEN RETURNED TO EARTH! "));
        else
            EXPECT_TRUE(run.shows("after", "Your orders are as follows:"));
    }
}

TEST(KravidonScenario, AMissionEndsInTheScoreFileAndNoVolunteerEndsTheProgram) {
    GameRun run("top");
    run.sign_on();
    // Ten Tabs make the game as fast as it goes (delay 0 scores 5000), then self-destruct.
    std::string tabs;
    // Each Tab takes 0.1 off the delay, so ten bring it from 1.0 to 0.
    for (int i = 0; i < 10; ++i) tabs += "<Tab> ";
    run.at(kOrders_s, tabs);
    run.at(kOrders_s + 8, "\"x\"");  // by then some fifteen stardays past the deadline
    run.snap(kOrders_s + 25, "verdict");
    // From here each key closes one screen in a fixed order: the verdict, the score box, the call
    // for a volunteer and the farewell. A key too few and the run would end with 3 instead of 0.
    run.at(kOrders_s + 26, "<Space>");
    run.snap(kOrders_s + 28, "scores");
    run.at(kOrders_s + 29, "<Space>");
    run.snap(kOrders_s + 31, "volunteer");
    run.at(kOrders_s + 32, "\"no\" <Enter>");
    run.at(kOrders_s + 40, "<Space>");
    EXPECT_EQ(run.run_at(kBaseNearby), 0) << run.stderr_text();
    EXPECT_TRUE(run.shows("verdict", "you HAVE LOST"));
    // The tally is too long for its row: its last words go to the next one.
    const Dump verdict = run.dump("verdict");
    // Pads to the full width of a row, so that the comparison also proves that nothing else is
    // left on it.
    const auto row = [](std::string text) {
        text.resize(80, ' ');
        return text;
    };
    // With its indent the sentence has 54 + 27 = 81 characters, one more than a row holds. In the
    // won mission the count left is 0, one digit shorter, and "at the end" stays on the first row.
    EXPECT_EQ(verdict.rows[14], row("     There were 17 Graxian Battle Cruisers left of 17 "));
    EXPECT_EQ(verdict.rows[15], row("     at the end of your Mission."));
    // Past the deadline at that speed, with every warship left: the stardays past the
    // deadline count against the rating, which takes from the 5000 of the speed.
    EXPECT_TRUE(run.shows("verdict", "YOUR EFFICIENCY RATING IS MINUS "));
    EXPECT_TRUE(run.shows("volunteer", "Let him step forward and enter 'AYE':"));
    const auto top = run.file("KRAVIDON.TOP");
    ASSERT_TRUE(top);
    // rfind from position 0 matches at the very start or not at all, so this checks that the new
    // entry is the first in the file.
    EXPECT_EQ(top->rfind("\"Tester\",", 0), 0u) << *top;
    // The quoted name and its comma take 9 characters, so the score starts at index 9, and stoi
    // stops at the next comma.
    EXPECT_LT(std::stoi(top->substr(9)), 5000) << *top;
    EXPECT_NE(top->find(",0,\"05MAR90\"\r\n"), std::string::npos) << "speed 0: " << *top;
    int lines = 0;
    for (size_t at = 0; (at = top->find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // The file holds ten entries even after a single mission, each ended by CR LF, which is why
    // the search moves on by 2.
    EXPECT_EQ(lines, 10);
}

// The printer is a file named in the environment. Without that setting the same key must give the
// message on the screen, and the run goes on in both cases.
TEST(KravidonScenario, TheCompassGoesToThePrinterFileOrThePrinterIsNotReady) {
    for (const bool printer : {true, false}) {
        GameRun run(printer ? "compass" : "no_printer");
        run.at(1, "\"y\"");
        run.at(7, "<Enter>");
        run.at(9, "<Space>");  // page 1
        run.at(11, "\"p\"");   // page 2: print
        run.snap(12.5, "after");
        std::map<std::string, std::string> env;
        if (printer) env["GAMEPACK_PRINTER"] = (run.dir() / "printer.txt").string();
        EXPECT_EQ(run.run(env), 3) << run.stderr_text();
        if (!printer) {
            EXPECT_TRUE(run.shows("after", "< Printer not ready! >"));
            continue;
        }
        const auto page = run.file("printer.txt");
        ASSERT_TRUE(page);
        ASSERT_EQ(page->back(), '\f');
        std::vector<std::string> lines;
        // The form feed that ends the page is left off, or it would count as a 25th line.
        std::istringstream in(page->substr(0, page->size() - 1));
        // Back to one byte for each character, so that an index into the line is a printed column.
        // In UTF-8 the box characters would shift whatever follows them.
        for (std::string line; std::getline(in, line);) lines.push_back(cp437(line));
        ASSERT_EQ(lines.size(), 24u);
        // The lines must reach column 52 before index 51 is read below. The three marks stand in
        // that one column, five lines apart.
        for (const int line : {6, 11, 16}) ASSERT_GE(lines[line - 1].size(), 52u) << line;
        EXPECT_EQ(lines[5][51], 'A');
        EXPECT_EQ(lines[10][51], '*');
        EXPECT_EQ(lines[15][51], 'V');
        EXPECT_NE(lines[1].find("NAVIGATION"), std::string::npos);
        EXPECT_FALSE(run.shows("after", "< Printer not ready! >"));
    }
}

// The report must appear whether the file is absent, ends before the prompts or ends within the
// instructions. It has to be in the top left corner of the final screen, with status 2 each time.
TEST(KravidonScenario, AMissingOrShortDataFileIsReportedWithStatusTwo) {
    const std::string report = "< KRAVIDON.DAT file missing or corrupt! >";
    {
        GameRun run("missing", false);
        std::filesystem::create_directories(run.dir() / "empty");
        // The data folder is pointed at an empty one, so the shipped file cannot be found through
        // it either.
        EXPECT_EQ(run.run({{"GAMEPACK_DATA_DIR", (run.dir() / "empty").string()}}), 2);
        const Dump screen = run.dump("final");
        EXPECT_EQ(screen.mode, "mode text 80");
        EXPECT_EQ(screen.at(1, 1, report.size()), report);
        EXPECT_NE(run.stderr_text().find(report), std::string::npos);
    }
    const std::string whole = testing::read_file(GAMEPACK_SOURCE_DIR "/kravidon/KRAVIDON.DAT");
    struct Case {
        const char* name;
        size_t keep;  // bytes of the shipped file
        bool read_instructions;
    } cases[] = {
        {"before_prompts", whole.find("Instructions follow") - 200, false},
        {"inside_instructions", whole.size() - 300, true},
    };
    for (const Case& c : cases) {
        GameRun run(c.name, false);
        run.write("KRAVIDON.DAT", whole.substr(0, c.keep));
        if (c.read_instructions) {
            run.at(1, "\"y\"");
            run.at(7, "<Enter>");
            // One key a second, from 9 to 18 s, to reach the pages near the end of the file.
            for (int page = 1; page <= 10; ++page) run.at(8 + page, "<Space>");
        }
        run.snap(20, "late");
        EXPECT_EQ(run.run(), 2) << c.name;
        EXPECT_EQ(run.dump("final").at(1, 1, report.size()), report) << c.name;
    }
}

// The frame's colours are read at its top left corner, with the score box opened by "g" from the
// option page. The mono runs then cover the two screens that otherwise use 40 columns.
TEST(KravidonScenario, DisplayKindsChangeTheScoreBoxSchemesAndMonoKeepsEightyColumns) {
    struct Case {
        const char* display;
        int frame_fg, frame_bg;
    } cases[] = {{"ega", 5, 6}, {"cga", 1, 6}, {"mono", 0, 7}};
    for (const Case& c : cases) {
        GameRun run(std::string("kind_") + c.display);
        run.at(1, "\"y\"");
        run.at(7, "\"g\"");
        run.snap(9, "scores");
        EXPECT_EQ(run.run({{"GAMEPACK_DISPLAY", c.display}}), 3) << c.display;
        const Dump scores = run.dump("scores");
        EXPECT_EQ(scores.at(4, 5, 1), cp437("╔")) << c.display;
        EXPECT_EQ(scores.fg(4, 5), c.frame_fg) << c.display;
        EXPECT_EQ(scores.bg(4, 5), c.frame_bg) << c.display;
    }
    GameRun farewell("mono_farewell");
    farewell.at(1, "<Esc>");
    farewell.snap(14, "farewell");
    // No key follows the farewell here, so the program is still waiting at the time limit and the
    // status is 3, not 0.
    EXPECT_EQ(farewell.run({{"GAMEPACK_DISPLAY", "mono"}}), 3);
    EXPECT_EQ(farewell.dump("farewell").mode, "mode text 80");
    // The text stands at the same row and column as on the 40-column screen.
    EXPECT_EQ(farewell.dump("farewell").at(10, 4, 34), " YOU HAVE BEEN RETURNED TO EARTH! ");

    GameRun countdown("mono_countdown");
    countdown.sign_on();
    countdown.at(kOrders_s, "\"x\"");
    countdown.snap(kOrders_s + 4, "countdown");
    EXPECT_EQ(countdown.run_at(kBaseNearby, {{"GAMEPACK_DISPLAY", "mono"}}), 3);
    EXPECT_EQ(countdown.dump("countdown").mode, "mode text 80");
    EXPECT_TRUE(countdown.shows("countdown", " <SELF-DESTRUCT> "));
}

// A whole mission, won: the key script of a captain who played it through, in
// winning_mission.keys (about 18 virtual minutes, a tenth of a second of wall time).
TEST(KravidonScenario, AMissionWonEndsWithTheVerdictTheRatingAndTheScoreFile) {
    // The script fits one galaxy: it works as long as the clock below gives the same random
    // numbers in the same order. A change to when the game draws them can lose this mission
    // without any rule being broken.
    GameRun run("won");
    std::istringstream keys(
        testing::read_file(GAMEPACK_SOURCE_DIR "/tests/kravidon/winning_mission.keys"));
    std::vector<double> times;
    double t = 0;
    for (std::string line; std::getline(keys, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string wait, token;
        double step_s = 0;
        // A line holds a word, the seconds to wait and then the keys. Skipping the blanks here
        // keeps them out of the key text that getline takes whole.
        words >> wait >> step_s >> std::ws;
        std::getline(words, token);
        // The waits count from the line before: steps of 2 and 3 seconds play at 2 and 5. Changing
        // one wait moves each key after it.
        t += step_s;
        run.at(t, token);
        times.push_back(t);
    }
    // The script ends with a key for the verdict, one for the score box, "no" and Enter
    // for the volunteer, and a key for the farewell.
    ASSERT_GE(times.size(), 5u);
    const size_t n = times.size();
    // Each snap comes a twentieth of a second before the key that leaves its screen: the fifth key
    // from the end closes the verdict, the fourth the score box, and the third begins the answer
    // to the call.
    run.snap(times[n - 5] - 0.05, "verdict");
    run.snap(times[n - 4] - 0.05, "scores");
    run.snap(times[n - 3] - 0.05, "volunteer");
    EXPECT_EQ(run.run_at("10:00:05"), 0) << run.stderr_text();

    const Dump verdict = run.dump("verdict");
    EXPECT_EQ(verdict.at(3, 1, 16), "Captain Tester! ");
    EXPECT_TRUE(run.shows("verdict", "     Congratulations, 'MON-CAPITAN'! Tester!"));
    EXPECT_TRUE(run.shows("verdict", "     THE LAST GRAXIAN BATTLE CRUISER MENACING THE"));
    EXPECT_TRUE(run.shows("verdict", "     CONCORDIUM HAS BEEN DESTROYED."));
    EXPECT_FALSE(run.shows("verdict", "YOU HAVE FAILED"));
    EXPECT_TRUE(run.shows("verdict", "There were 0 Graxian Battle Cruisers left of 17 at the end"));
    EXPECT_TRUE(run.shows("verdict", "You had 4 Stardays left to complete your mission."));
    // 37 characters reach just past the number: 5 of indent and 32 of text with the blank after
    // 69.3, so a further digit would fail.
    EXPECT_EQ(verdict.rows[21].substr(0, 37), "     YOUR EFFICIENCY RATING IS  69.3 ");
    EXPECT_TRUE(verdict.row_has(24, "Press any <KEY> to continue"));

    EXPECT_TRUE(run.shows("scores", "KRAVIDON TOP TEN SCOREBOX"));
    EXPECT_TRUE(run.shows("scores", "CONGRATULATIONS!"));
    EXPECT_TRUE(run.shows("scores", "Tester           Score  13,353  Speed 1.00  05MAR90"));
    EXPECT_TRUE(run.shows("volunteer", "IS THERE A VOLUNTEER?"));

    const auto top = run.file("KRAVIDON.TOP");
    ASSERT_TRUE(top);
    // The file keeps the plain values that the score box formats: 13353 for 13,353 and 1 for a
    // speed of 1.00.
    EXPECT_EQ(top->rfind("\"Tester\",13353,1,\"05MAR90\"\r\n", 0), 0u) << *top;
    EXPECT_EQ(run.dump("final").mode, "mode text 80");
}

}  // namespace
}  // namespace gamepack::kravidon_scenario
