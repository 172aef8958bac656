// A game played in the window in real time, with keys from xdotool, or in a terminal
// with keys from tmux, and recorded: its replay, headless, ends on the same screen,
// with the same score file and the same sounds at the same times, and recording the
// replay gives the same events.
#include <algorithm>
#include <map>
#include <sstream>

#include "console/view/view.h"
#include "real_clients.h"
#include "rollgrid/scenario.h"
#include "support/program_run.h"
#include "window.h"

namespace gamepack::real_clients {
namespace {

using Screen = std::vector<std::string>;  // 25 rows of CP437 text

// The window's picture, and read as text at 80 and at 40 columns; where a point of
// the picture is in the window.
struct Shown {
    Picture picture;
    Screen wide, narrow;
    std::string wid;
    view::Layout layout;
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
    // xdotool's words for a click of `button` (1 left, 3 right) on a picture pixel.
    std::string click(int px, int py, int button = 1) const {
        int wx = 0, wy = 0;
        view::to_window(layout, px, py, wx, wy);
        return "mousemove --window " + wid + " " + std::to_string(wx + layout.scale_x / 2) + " " +
               std::to_string(wy + layout.scale_y / 2) + " click " + std::to_string(button);
    }
};

// Wait until the window shows what `ready` looks for, then press `keys` (xdotool's
// words after "xdotool"), or the keys `keys_from` gives for what is shown.
struct Step {
    std::string what;
    std::function<bool(const Shown&)> ready;
    std::string keys;
    std::function<std::string(const Shown&)> keys_from = nullptr;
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

// Ecorama: the tally file made after the disk question, Ann alone placing her 20
// markers by clicks on land cells, both buttons at the spin ending the game.
std::vector<Step> ecorama_steps() {
    const auto click = [](int button) {
        return [button](const Shown& s) { return s.click(300, 150, button); };
    };
    std::vector<Step> steps = {
        when(20, "Do you want to see the rules", "key n"),
        when(22, "Do you want sound", "key y"),
        when(22, "Do you want to compare scores", "key y"),
        when(22, "Press number for the desired game file", "key 4"),
        Step{"disk", [](const Shown& s) { return s.has(25, "Is disk ready"); }, "", click(1)},
        Step{"ready", [](const Shown& s) { return s.has(25, "Are you ready to play"); }, "",
             click(1)},
        when(25, "Is the Ecorama Biosphere satisfactory", "key y"),
        when(24, "Player 1, please enter your name", "type Ann"),
        when(24, "Ann", "key Return"),
        when(24, "now press the number for the color", "key 1"),
        Step{"correct", [](const Shown& s) { return s.has(25, "Is that correct"); }, "", click(1)},
        when(24, "Player 2, please enter your name", "key Return"),
        Step{"computer", [](const Shown& s) { return s.has(23, "May I play too"); }, "", click(3)},
        Step{"everything", [](const Shown& s) { return s.has(25, "Is everything correct"); }, "",
             click(1)},
        Step{"first", [](const Shown& s) { return s.has(23, "Press the number for the first"); },
             "", click(1)},
        Step{"by hand", [](const Shown& s) { return s.has(24, "position your markers"); }, "",
             click(3)},
    };
    // The n-th land cell, counted row by row, for the n-th marker: the cell's zone
    // pixel, left of its centre, is not water (EGA colour 57).
    for (int n = 1; n <= 20; ++n) {
        const std::string text = "Ann, place " + std::to_string(21 - n) + " markers";
        steps.push_back(Step{text, [text](const Shown& s) { return s.has(24, text); }, "",
                             [n](const Shown& s) {
                                 int seen = 0;
                                 for (int r = 1; r <= 19; ++r) {
                                     for (int c = 1; c <= 8; ++c) {
                                         const int x =
                                             35 + 64 * (c - 1) + 32 * (r % 2 == 0 ? 1 : 0);
                                         const int y = 20 + 14 * (r - 1);
                                         const bool water = s.picture.at(x - 18, y, 0) == 0x55 &&
                                                            s.picture.at(x - 18, y, 1) == 0x55 &&
                                                            s.picture.at(x - 18, y, 2) == 0xff;
                                         if (!water && ++seen == n) return s.click(x, y);
                                     }
                                 }
                                 return std::string("key Escape");
                             }});
    }
    steps.push_back(when(24, "It's your turn Ann",
                         "mousemove --window %1 300 300 mousedown 1 mousedown 3 sleep 0.05 "
                         "mouseup 1 mouseup 3"));
    // Not before the question asks: a key that comes during its beeps is read as the
    // waiting answer, and the question then waits for another.
    steps.push_back(when(25, "Would you like to play again (Y/n)?", "key n"));
    return steps;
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
        {"ecorama", "ECORAMA.DAT", read_file(GAMEPACK_SOURCE_DIR "/ecorama/ECORAMA.DAT"),
         "ECORA4.DAT", "", ecorama_steps()},
    };
}

class RecordInTheWindow : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordInTheWindow, ReplaysHeadlessToTheSameScreenScoreFileAndSounds) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "convert");
    const auto all = games();
    const auto found =
        std::find_if(all.begin(), all.end(), [](const Game& g) { return g.program == GetParam(); });
    ASSERT_NE(found, all.end());
    const Game& game = *found;
    if (!fs::exists(program(game.program))) GTEST_SKIP() << game.program << " is not built";
    SCOPED_TRACE(game.program);
    TempDir dir;
    const fs::path here = dir.path / "window";
    fs::create_directories(here);
    testing::write_file(here / game.data_name, game.data_bytes);
    if (!game.score_before.empty()) testing::write_file(here / game.score_name, game.score_before);
    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    const std::string outputs =
        "GAMEPACK_RECORD=game.rec GAMEPACK_SCREEN=final.dump "
        "GAMEPACK_SOUND_LOG=sound.log ";
    auto child =
        x.start(here, window_env(dir.path) + outputs + quote(program(game.program).string()));
    const std::string wid = focused_window(x, game.program);
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(here / "err");
    int width = 0, height = 0;
    {
        const std::string geometry = x.output("xdotool getwindowgeometry " + wid);
        const size_t at = geometry.find("Geometry: ");
        ASSERT_NE(at, std::string::npos) << geometry;
        char by = 0;
        std::istringstream(geometry.substr(at + 10)) >> width >> by >> height;
    }
    for (const Step& step : game.steps) {
        SCOPED_TRACE(step.what);
        Shown shown;
        shown.wid = wid;
        shown.layout = view::fit(width, height);
        const bool ready = wait_for(
            [&] {
                const auto picture = f12_picture(x, here, game.program);
                if (!picture) return false;
                shown.picture = *picture;
                shown.wide = screen_text(*picture, 80);
                shown.narrow = screen_text(*picture, 40);
                return step.ready(shown);
            },
            90);
        std::string rows;
        for (const auto& r : shown.wide) rows += cp437_to_utf8(r) + "\n";
        ASSERT_TRUE(ready) << "the window never showed it; it shows:\n" << rows;
        std::string keys = step.keys_from ? step.keys_from(shown) : step.keys;
        if (const size_t at = keys.find("%1"); at != std::string::npos) keys.replace(at, 2, wid);
        x.run("xdotool " + keys);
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

INSTANTIATE_TEST_SUITE_P(EachGame, RecordInTheWindow,
                         ::testing::Values("rollgrid", "turngate", "kravidon", "ecorama"),
                         [](const auto& info) { return info.param; });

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
