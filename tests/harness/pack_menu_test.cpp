// The pack's menu in key scripts: the program's clock stands still while it is open,
// Esc leaves the game as it was, the rewind continues the game that followed the
// moment shown, and the slots save and load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/program_run.h"

namespace gamepack::testing {
namespace {

namespace fs = std::filesystem;

// A game's keys up to and through the moment the menu opens, and after it.
struct Play {
    const char* program;
    const char* data_file;  // copied beside the run, so its score files stay there
    const char* clock;
    std::vector<std::pair<double, std::string>> keys;
    double menu_s;  // when the menu opens, in the middle of the game
};

const Play kPlays[] = {
    // Kravidon at the order prompt: the stardate moves an hour a second.
    {"kravidon",
     "kravidon/KRAVIDON.DAT",
     "10:00:05",
     {{1, "\"n\""},
      {10, "\"Tester\" <Enter>"},
      {30, "\"s\""},
      {31, "\"500\" <Enter>"},
      {40, "\"l\""},
      {45, "\"r\""}},
     25},
    // Rollgrid with its balls rolling, tilted this way and that.
    {"rollgrid",
     "rollgrid/ROLLGRID.DAT",
     "10:00:00",
     {{6, "\"n\""},
      {7, "<Space>"},
      {7.1, "<Left>"},
      {7.2, "<Left>"},
      {12, "<Up>"},
      {14, "<Right>"},
      {14.5, "<Right>"},
      {16, "<Down>"},
      {21, "<Right>"}},
     13.3},
};

std::string text_of(const Dump& d) {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += d.rows[row] + "\n";
    return all;
}

class MenuInPlay : public ::testing::TestWithParam<Play> {
  protected:
    ProgramRun make(const std::string& name) {
        const Play& p = GetParam();
        ProgramRun run(p.program, name);
        fs::copy_file(std::string(GAMEPACK_SOURCE_DIR "/") + p.data_file,
                      run.dir() / fs::path(p.data_file).filename());
        return run;
    }
    std::map<std::string, std::string> env() const {
        return {{"GAMEPACK_CLOCK", GetParam().clock}};
    }
};

// The menu open for a minute: the screen under it, and the game after it, are those
// of the game played without it, the program's time standing still meanwhile.
TEST_P(MenuInPlay, OpenForAMinuteLeavesTheClockAndTheScreenAsTheyWere) {
    const Play& p = GetParam();
    constexpr double kOpen_s = 60;
    ProgramRun whole = make("whole");
    ProgramRun paused = make("paused");
    for (const auto& [t, keys] : p.keys) {
        whole.at(t, keys);
        paused.at(t < p.menu_s ? t : t + kOpen_s, keys);
    }
    whole.snap(p.menu_s, "before");
    whole.snap(p.menu_s + 0.001, "after");
    paused.snap(p.menu_s, "before");
    paused.at(p.menu_s, "<F11>");
    paused.snap(p.menu_s + kOpen_s / 2, "menu");
    paused.at(p.menu_s + kOpen_s, "<Esc>");
    paused.snap(p.menu_s + kOpen_s + 0.001, "after");
    ASSERT_EQ(whole.run(env()), 3) << whole.stderr_text();
    ASSERT_EQ(paused.run(env()), 3) << paused.stderr_text();

    const Dump menu = paused.dump("menu");
    EXPECT_EQ(menu.mode, "mode text 80");
    EXPECT_NE(text_of(menu).find(": paused"), std::string::npos) << text_of(menu);
    EXPECT_EQ(text_of(paused.dump("after")), text_of(paused.dump("before")))
        << "Esc leaves the screen as it was";
    EXPECT_EQ(read_file(paused.dir() / "after.dump"), read_file(whole.dir() / "after.dump"));
    EXPECT_EQ(read_file(paused.dir() / "final.dump"), read_file(whole.dir() / "final.dump"))
        << "the game after the menu is the game without it";
    EXPECT_EQ(read_file(paused.dir() / "sound.log"), read_file(whole.dir() / "sound.log"));
}

// Left and Enter: the game goes on from 10 s of its time before the menu opened, and
// the keys played again from there give the game that followed that moment.
TEST_P(MenuInPlay, RewindTenSecondsAndContinueIsTheGameThatFollowedThatMoment) {
    const Play& p = GetParam();
    ProgramRun whole = make("whole");
    ProgramRun rewound = make("rewound");
    // The menu opens at menu_s, Left and Enter follow; the game goes on from
    // menu_s - 10 at script time menu_s + 0.2.
    const double from_s = p.menu_s - 10, shift_s = 10.2;
    for (const auto& [t, keys] : p.keys) {
        whole.at(t, keys);
        if (t < p.menu_s) rewound.at(t, keys);
        if (t >= from_s) rewound.at(t + shift_s, keys);
    }
    rewound.at(p.menu_s, "<F11>");
    rewound.at(p.menu_s + 0.1, "<Left>");
    rewound.snap(p.menu_s + 0.15, "shown");
    rewound.at(p.menu_s + 0.2, "<Enter>");
    whole.snap(from_s, "moment");
    rewound.snap(p.menu_s + 0.2 + 0.001, "continued");
    whole.snap(from_s + 0.001, "continued");
    ASSERT_EQ(whole.run(env()), 3) << whole.stderr_text();
    ASSERT_EQ(rewound.run(env()), 3) << rewound.stderr_text();

    // The menu showed that moment's screen under it (a 40-column one in the middle).
    const std::string shown = text_of(rewound.dump("shown"));
    EXPECT_NE(shown.find("0:10 back"), std::string::npos) << shown;
    const Dump moment = whole.dump("moment");
    const Dump under = rewound.dump("shown");
    const auto trimmed = [](const std::string& row) {
        const size_t from = row.find_first_not_of(' '), to = row.find_last_not_of(' ');
        return from == std::string::npos ? std::string() : row.substr(from, to - from + 1);
    };
    for (int row : {1, 25})
        EXPECT_EQ(trimmed(under.rows[row]), trimmed(moment.rows[row]))
            << "row " << row << " outside the menu";
    EXPECT_EQ(read_file(rewound.dir() / "continued.dump"),
              read_file(whole.dir() / "continued.dump"));
    EXPECT_EQ(read_file(rewound.dir() / "final.dump"), read_file(whole.dir() / "final.dump"));
    // The sound of the game as played: what followed the moment shown is cut.
    EXPECT_EQ(read_file(rewound.dir() / "sound.log"), read_file(whole.dir() / "sound.log"));
}

INSTANTIATE_TEST_SUITE_P(Games, MenuInPlay, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(info.param.program); });

// S and a digit save the moment to a slot, L and a digit go on from it; an empty slot
// says so and the menu stays; a click on Quit ends the program as a close does.
TEST(MenuSlots, SaveThenLoadGoesOnFromTheSlotAndAnEmptySlotSaysSo) {
    const std::string saves = "home/gamepack/saves/";
    ProgramRun saved("testcard", "saved");
    saved.at(0.5, "\"a\"");
    saved.at(1, "<F11> \"S\" \"2\"");
    saved.snap(1.5, "saving");
    saved.at(2, "<Esc>");
    saved.at(3, "\"b\"");
    saved.snap(3.5, "at_b");
    saved.at(4, "<F11> \"L\" \"3\"");
    saved.snap(4.5, "empty");
    saved.at(5, "\"2\"");
    saved.snap(5.5, "loaded");
    saved.at(6, "\"c\"");
    saved.snap(6.5, "at_c");
    ASSERT_EQ(saved.run(), 3) << saved.stderr_text();
    EXPECT_TRUE(saved.file(saves + "testcard-2.sav"));
    EXPECT_FALSE(saved.file(saves + "testcard-auto.sav")) << "the harness keeps no last game";
    EXPECT_NE(text_of(saved.dump("saving")).find("Saved to slot 2."), std::string::npos);
    EXPECT_NE(text_of(saved.dump("empty")).find("Slot 3 is empty."), std::string::npos);
    // Loaded, the game is the one saved: "a" was its last key, and "b" never came.
    // The save's moment is 1 s of the program's time: the load at 5 s of the script
    // goes on from there.
    ProgramRun plain("testcard", "plain");
    plain.at(0.5, "\"a\"");
    plain.snap(1.5, "at_a");
    plain.at(2, "\"c\"");
    plain.snap(2.5, "at_c");
    ASSERT_EQ(plain.run(), 3) << plain.stderr_text();
    EXPECT_EQ(text_of(saved.dump("loaded")), text_of(plain.dump("at_a")));
    EXPECT_EQ(text_of(saved.dump("at_c")), text_of(plain.dump("at_c")));

    // Quit, clicked: status 0 at once, as a close; the Quit item is on row 12.
    ProgramRun quit("testcard", "quit");
    quit.at(0.5, "<F11>");
    quit.at(1, "mouse 200 161 1");
    EXPECT_EQ(quit.run(), 0) << quit.stderr_text();
}

}  // namespace
}  // namespace gamepack::testing
