// Turngate under the harness: the failure paths and their exit status, the markers
// of the data file, Esc at the sound question, and bumps on a small board of the
// test's own in the current directory.
#include "scenario.h"

#include <gtest/gtest.h>

#include "console/files.h"

namespace gamepack::turngate_scenario {
namespace {

std::vector<std::string> shipped_lines() {
    return *Files().read_lines(GAMEPACK_SOURCE_DIR "/turngate/TURNGATE.DAT");
}

// The sound question shows at about 15 virtual seconds; keys typed earlier wait.
constexpr double kQuestion_s = 18;

TEST(TurngateScenario, NoGraphicsScreenEndsWithTheMessageAndStatusTwo) {
    GameRun run("cga");
    const int status = run.run({{"GAMEPACK_DISPLAY", "cga"}});
    EXPECT_EQ(status, 2);
    const Dump d = run.dump("final");
    EXPECT_EQ(d.mode, "mode text 80");
    EXPECT_EQ(d.at(10, 15, 50), "< Turngate requires an EGA or VGA color adapter! >");
    EXPECT_EQ(d.fg(10, 15), 15);
    EXPECT_NE(run.stderr_text().find("requires an EGA or VGA"), std::string::npos);
    EXPECT_EQ(run.tones_at(2700), 1);
}

TEST(TurngateScenario, DataFileMarkers) {
    struct Case {
        const char* what;
        int line;
        std::string text;
        bool corrupt;
        bool title_shown;  // the failure comes after the title
    };
    const std::vector<Case> cases = {
        {"marker with text after it", 24, "<*> more", true, false},
        {"no end marker", 50, "", true, true},
        {"marker after blanks", 24, "    <*>", false, true},
    };
    for (const Case& c : cases) {
        GameRun run("marker");
        std::vector<std::string> lines = shipped_lines();
        if (c.text.empty()) {
            lines.resize(static_cast<size_t>(c.line - 1));
        } else {
            lines[static_cast<size_t>(c.line - 1)] = c.text;
        }
        run.data_lines(lines);
        run.snap(kQuestion_s, "question");
        const int status = run.run({{"GAMEPACK_TAIL", "8"}});
        const Dump d = run.dump("final");
        if (c.corrupt) {
            EXPECT_EQ(status, 2) << c.what;
            EXPECT_EQ(d.mode, "mode text 80") << c.what;
            EXPECT_EQ(d.at(15, 20, 41), "< TURNGATE.DAT file missing or corrupt! >") << c.what;
            EXPECT_EQ(run.tones_at(2700), 1) << c.what;
        } else {
            EXPECT_EQ(status, 3) << c.what;
            EXPECT_EQ(run.dump("question").at(23, 40, 29), "Do you want full sound (Y/n)?")
                << c.what;
        }
        // The title's melody sounds only once the first marker has passed.
        EXPECT_EQ(run.sound().size() > 20, c.title_shown) << c.what;
    }
}

TEST(TurngateScenario, EscAtTheSoundQuestionEndsAGameOverTheTitleWithSoundOff) {
    GameRun run("esc");
    run.at(kQuestion_s, "<Esc>");
    run.snap(kQuestion_s + 2, "end");
    run.at(kQuestion_s + 3, "\"n\"");
    const int status = run.run();
    EXPECT_EQ(status, 0) << run.stderr_text();
    const Dump d = run.dump("end");
    EXPECT_EQ(d.mode, "mode graphics");
    EXPECT_EQ(d.at(1, 17, 1), cp437("╔"));  // the title is still there
    EXPECT_EQ(d.at(24, 54, 26), " GAME CANCELED BY PLAYER! ");
    EXPECT_EQ(d.at(24, 30, 18), " CONGRATULATIONS! ");
    EXPECT_EQ(d.at(19, 63, 10), " TOP SCORE");
    EXPECT_EQ(d.at(25, 55, 18), " Play again (Y/n)?");
    EXPECT_EQ(run.dump("final").mode, "mode text 80");

    // Sound is off from the answer on: the same run left at the question sounds the
    // same notes (the title's melody, still playing), and not one more.
    GameRun quiet("esc_quiet");
    quiet.at(kQuestion_s + 3, "snap " + (quiet.dir() / "q.dump").string());
    quiet.run({{"GAMEPACK_TAIL", "0"}});
    const auto sounding = [](const GameRun& r) {
        int n = 0;
        for (const Stretch& s : r.sound()) n += s.freq_hz > 0;
        return n;
    };
    EXPECT_GT(sounding(quiet), 20);
    EXPECT_EQ(sounding(run), sounding(quiet));
}

TEST(TurngateScenario, SpinningAwayEveryGemEndsTheGame) {
    GameRun run("spins");
    run.at(kQuestion_s, "\"n\"");
    for (int i = 0; i < 6; ++i) run.at(kQuestion_s + 10 + i, "\"s\"");
    run.snap(kQuestion_s + 13.5, "four");
    run.snap(kQuestion_s + 14.5, "five");
    run.snap(kQuestion_s + 18, "end");
    run.at(kQuestion_s + 19, "\"n\"");
    EXPECT_EQ(run.run(), 0) << run.stderr_text();
    const Dump four = run.dump("four"), end = run.dump("end");
    EXPECT_EQ(four.at(16, 73, 3), "  1");
    EXPECT_EQ(four.at(4, 73, 5), "  625");
    int gems = 0;
    for (int r = 2; r <= 24; ++r)
        gems +=
            static_cast<int>(std::count(four.rows[r].begin(), four.rows[r].begin() + 69, '\x04'));
    EXPECT_EQ(gems, 23 + 4);  // a gem blocks the turns that would cover it
    // The fifth spin spends the last gem and still places one.
    const Dump five = run.dump("five");
    EXPECT_EQ(five.at(16, 73, 3), "  0");
    int gems_after = 0;
    for (int r = 2; r <= 24; ++r)
        gems_after +=
            static_cast<int>(std::count(five.rows[r].begin(), five.rows[r].begin() + 69, '\x04'));
    EXPECT_EQ(gems_after, 23 + 5);
    EXPECT_EQ(end.at(25, 10, 25), " YOU'VE RUN OUT OF GEMS! ");
    EXPECT_EQ(end.at(16, 73, 3), "  0");
    EXPECT_EQ(end.at(25, 55, 18), " Play again (Y/n)?");
}

// A board whose only floor is row 12, columns 2-43, under a ceiling of colour-3 walls:
// the figure lands somewhere on that row, and Up bumps into the ceiling every step.
std::vector<std::string> corridor_lines() {
    std::vector<std::string> lines = shipped_lines();
    const std::string wall = cp437("═");
    for (int r = 2; r <= 24; ++r) {
        std::string row = cp437("║");
        for (int c = 2; c <= 69; ++c) row += r == 12 && c <= 43 ? " " : wall;
        row += cp437("║         ║");
        lines[static_cast<size_t>(24 + r - 1)] = row;
    }
    return lines;
}

TEST(TurngateScenario, BumpsIntoAnUncolouredWallCostFiveWithRisingSteps) {
    GameRun run("bump");
    run.data_lines(corridor_lines());
    run.at(kQuestion_s, "\"n\"");  // no sound: the log then holds only what we look for
    run.snap(kQuestion_s + 10, "ready");
    run.at(kQuestion_s + 10.5, "<Up>");
    run.snap(kQuestion_s + 12.5, "bumped");
    const int status = run.run({{"GAMEPACK_TAIL", "0.1"}});
    EXPECT_EQ(status, 3) << run.stderr_text();
    const Dump ready = run.dump("ready"), bumped = run.dump("bumped");
    EXPECT_EQ(ready.at(4, 73, 5), "  725");
    const int after = std::stoi(bumped.at(4, 73, 5));
    EXPECT_LT(after, 725);
    EXPECT_EQ((725 - after) % 5, 0) << after;
    EXPECT_EQ(run.tones_at(125), 0);  // sound off: no rising steps at all

    GameRun loud("bump_sound");
    loud.data_lines(corridor_lines());
    loud.at(kQuestion_s, "\"y\"");
    loud.at(kQuestion_s + 10.5, "<Up>");
    loud.snap(kQuestion_s + 12.5, "bumped");
    loud.run({{"GAMEPACK_TAIL", "0.1"}});
    const int bumps = (725 - std::stoi(loud.dump("bumped").at(4, 73, 5))) / 5;
    EXPECT_GE(bumps, 1);
    // One rising run when the figure is placed, then one for every bump (110 Hz is
    // left out: the title's melody may sound it too).
    for (const double f : {125.0, 150.0, 175.0, 200.0, 300.0}) {
        EXPECT_GE(loud.tones_at(f), bumps) << f;
        EXPECT_LE(loud.tones_at(f), bumps + 2) << f;
    }
}

}  // namespace
}  // namespace gamepack::turngate_scenario
