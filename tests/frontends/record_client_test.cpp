// A game played in the window in real time, with keys from xdotool, or in a terminal
// with keys from tmux, and recorded: its replay, headless, ends on the same screen,
// with the same score file and the same sounds at the same times, and recording the
// replay gives the same events.
#include <map>

#include "real_clients.h"
#include "rollgrid/scenario.h"
#include "support/program_run.h"
#include "window.h"

namespace gamepack::real_clients {
namespace {

using Screen = std::vector<std::string>;  // 25 rows of CP437 text

// The window's picture read as text at 80 and at 40 columns.
struct Shown {
    Screen wide, narrow;
    // Row 0: anywhere on the screen.
    bool has(int row, const std::string& text) const {
        if (row == 0) {
            for (int r = 1; r <= 25; ++r)
                if (has(r, text)) return true;
            return false;
        }
        return wide[row - 1].find(cp437(text)) != std::string::npos ||
               narrow[row - 1].find(cp437(text)) != std::string::npos;
    }
};

// Wait until the window shows what `ready` looks for, then press `keys` (xdotool's
// words after "xdotool").
struct Step {
    std::string what;
    std::function<bool(const Shown&)> ready;
    std::string keys;
};

Step when(int row, const std::string& text, const std::string& keys) {
    return Step{text, [=](const Shown& s) { return s.has(row, text); }, keys};
}

struct Game {
    std::string program;
    std::string data_name;   // written in the current folder, so score files go there too
    std::string data_bytes;  // empty: the build's copy
    std::string score_name;
    std::string score_before;  // the score file before the game; empty: none
    std::vector<Step> steps;
};

std::string events_of(const std::string& recording) {
    std::string out;
    for (const auto& line : lines_of(recording))
        if (line.empty() || line[0] != '#') out += line + "\n";
    return out;
}

std::string rollgrid_maze() {
    rollgrid_scenario::DataFile f;
    f.maze = rollgrid_scenario::gathered_nineteen().utf8();
    return f.bytes();
}

std::string kravidon_scores() {
    std::string table = "\"Kim\",9000,1,\"05MAR90\"\r\n";
    for (int i = 0; i < 9; ++i) table += "\"\",0,0,\"\"\r\n";
    return table;
}

std::vector<Game> games() {
    return {
        {"rollgrid",
         "ROLLGRID.DAT",
         rollgrid_maze(),
         "ROLLGRID.TOP",
         "",
         {
             when(18, "Do you want the sound on", "key y"),
             when(25, "to start", "key x"),
             when(25, "register Win", "key Left Tab space"),
             when(19, "Please enter your name", "type Ann"),
             when(19, "Ann", "key Return"),
             when(19, "to continue", "key space"),
             when(25, "play again", "key n"),
         }},
        {"turngate",
         "TURNGATE.DAT",
         read_file(GAMEPACK_SOURCE_DIR "/turngate/TURNGATE.DAT"),
         // A top score only a long game beats: read at the start, kept as it was.
         "TURNGATE.TOP",
         "2500,\"03-05-1990\",\"10:00:00\"\r\n",
         {
             when(23, "Do you want full sound", "key y"),
             when(3, "SCOREBOX", "key Right"),
             // Some steps walked: the score has moved off its start.
             Step{"a walk",
                  [](const Shown& s) {
                      return s.wide[3].find("600") == std::string::npos &&
                             s.wide[3].find_first_of("0123456789") != std::string::npos;
                  },
                  "key Down"},
             Step{"more of a walk", [](const Shown&) { return true; }, "key Escape"},
             when(25, "Play again", "key n"),
         }},
        {"kravidon",
         "KRAVIDON.DAT",
         read_file(GAMEPACK_SOURCE_DIR "/kravidon/KRAVIDON.DAT"),
         // A table the self-destructed captain does not enter: read, shown, kept.
         "KRAVIDON.TOP",
         kravidon_scores(),
         {
             when(25, "Do you want to read the instructions", "key n"),
             when(0, "Enter your name in the Captain's Log:", "type Ann"),
             when(0, "Captain's Log:  Ann", "key Return"),
             when(17, "Your orders, Captain Ann?", "key x"),
             when(24, "Press any <KEY> to continue", "key space"),
             when(4, "KRAVIDON TOP TEN SCOREBOX", "key space"),
             when(0, "Let him step forward and enter 'AYE':", "type no"),
             when(0, "enter 'AYE':  no", "key Return"),
             when(17, "on your next endeavor!", "key space"),
         }},
    };
}

TEST(RecordInTheWindow, EachGameReplaysHeadlessToTheSameScreenScoreFileAndSounds) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "convert");
    for (const Game& game : games()) {
        SCOPED_TRACE(game.program);
        TempDir dir;
        const fs::path here = dir.path / "window";
        fs::create_directories(here);
        testing::write_file(here / game.data_name, game.data_bytes);
        if (!game.score_before.empty())
            testing::write_file(here / game.score_name, game.score_before);
        XServer x(dir.path);
        ASSERT_TRUE(x.ok()) << x.why_not();
        const std::string outputs =
            "GAMEPACK_RECORD=game.rec GAMEPACK_SCREEN=final.dump "
            "GAMEPACK_SOUND_LOG=sound.log ";
        auto child =
            x.start(here, window_env(dir.path) + outputs + quote(program(game.program).string()));
        const std::string wid = focused_window(x, game.program);
        ASSERT_FALSE(wid.empty()) << "no window: " << read_file(here / "err");
        for (const Step& step : game.steps) {
            SCOPED_TRACE(step.what);
            Shown shown;
            const bool ready = wait_for(
                [&] {
                    const auto picture = f12_picture(x, here, game.program);
                    if (!picture) return false;
                    shown = Shown{screen_text(*picture, 80), screen_text(*picture, 40)};
                    return step.ready(shown);
                },
                90);
            std::string rows;
            for (const auto& r : shown.wide) rows += cp437_to_utf8(r) + "\n";
            ASSERT_TRUE(ready) << "the window never showed it; it shows:\n" << rows;
            x.run("xdotool " + step.keys);
        }
        ASSERT_EQ(child->wait(60), 0) << read_file(here / "err");
        const std::string recording = read_file(here / "game.rec");
        ASSERT_NE(recording.find("# front-end sdl"), std::string::npos) << recording.substr(0, 400);
        const auto score = read_file(here / game.score_name);
        EXPECT_FALSE(score.empty()) << "no score file";

        testing::ProgramRun replay(game.program, "replay");
        replay.write(game.data_name, game.data_bytes);
        if (!game.score_before.empty()) replay.write(game.score_name, game.score_before);
        replay.write("game.rec", recording);
        EXPECT_EQ(replay.run({{"GAMEPACK_REPLAY", (replay.dir() / "game.rec").string()},
                              {"GAMEPACK_RECORD", (replay.dir() / "again.rec").string()}}),
                  0)
            << replay.stderr_text();
        EXPECT_EQ(read_file(replay.dir() / "final.dump"), read_file(here / "final.dump"));
        EXPECT_EQ(read_file(replay.dir() / "sound.log"), read_file(here / "sound.log"));
        EXPECT_EQ(replay.file(game.score_name).value_or(""), score);
        EXPECT_EQ(events_of(replay.file("again.rec").value_or("")), events_of(recording));
    }
}

// The same for a game played in a terminal (tmux), keys sent by tmux.
TEST(RecordInTheTerminal, RollgridReplaysHeadlessToTheSameScreenScoreFileAndSounds) {
    GAMEPACK_NEED_FRONT_ENDS("terminal");
    GAMEPACK_NEED_CLIENTS("tmux");
    TempDir dir;
    const std::string maze = rollgrid_maze();
    testing::write_file(dir.path / "ROLLGRID.DAT", maze);
    Tmux t(
        "cd " + quote(dir.path.string()) +
        " && env LANG=C.UTF-8 GAMEPACK_VIDEO=terminal XDG_DATA_HOME=" + quote(dir.path.string()) +
        " GAMEPACK_RECORD=game.rec GAMEPACK_SCREEN=final.dump GAMEPACK_SOUND_LOG=sound.log " +
        quote(program("rollgrid").string()) + "; echo status $?");
    const struct {
        int row;
        std::string text;
        std::vector<std::string> keys;
    } steps[] = {
        {18, "Do you want the sound on", {"y"}},
        {25, "to start", {"x"}},
        {25, "register Win", {"Left", "Tab", "Space"}},
        {19, "Please enter your name", {"A", "n", "n"}},
        {19, "Ann", {"Enter"}},
        {19, "to continue", {"Space"}},
        {25, "play again", {"n"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        ASSERT_TRUE(
            wait_for([&] { return t.row(step.row - 1).find(step.text) != std::string::npos; }, 90))
            << "the terminal never showed it";
        t.keys(step.keys);
    }
    ASSERT_TRUE(wait_for(
        [&] {
            for (const auto& row : t.screen())
                if (row.find("status 0") != std::string::npos) return true;
            return false;
        },
        60));
    const std::string recording = read_file(dir.path / "game.rec");
    ASSERT_NE(recording.find("# front-end terminal"), std::string::npos);

    testing::ProgramRun replay("rollgrid", "replay_terminal");
    replay.write("ROLLGRID.DAT", maze);
    replay.write("game.rec", recording);
    EXPECT_EQ(replay.run({{"GAMEPACK_REPLAY", (replay.dir() / "game.rec").string()},
                          {"GAMEPACK_RECORD", (replay.dir() / "again.rec").string()}}),
              0)
        << replay.stderr_text();
    EXPECT_EQ(read_file(replay.dir() / "final.dump"), read_file(dir.path / "final.dump"));
    EXPECT_EQ(read_file(replay.dir() / "sound.log"), read_file(dir.path / "sound.log"));
    EXPECT_EQ(replay.file("ROLLGRID.TOP").value_or("-"), read_file(dir.path / "ROLLGRID.TOP"));
    EXPECT_EQ(events_of(replay.file("again.rec").value_or("")), events_of(recording));
}

}  // namespace
}  // namespace gamepack::real_clients
