// A game continued from a save is the game that was saved: random play with a save
// at a random moment, then the rest of the keys played on from the save in a new
// run, ends with the same screen, sound log and score files as the same keys played
// without a break.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/random_keys.h"

namespace gamepack::testing {
namespace {

struct Game {
    const char* program;
    const char* data_file;  // copied into the run's folder, so the score files go there
    const std::vector<std::string>& (*keys)();
    double keys_per_s;
};

const std::vector<std::string>& ecorama_keys() {
    static const std::vector<std::string> keys = ecorama_random_keys();
    return keys;
}

const Game kGames[] = {
    {"kravidon", "kravidon/KRAVIDON.DAT", kravidon_random_keys, 2.0},
    {"rollgrid", "rollgrid/ROLLGRID.DAT", rollgrid_random_keys, 1.5},
    {"turngate", "turngate/TURNGATE.DAT", turngate_random_keys, 1.0},
    {"ecorama", "ecorama/ECORAMA.DAT", ecorama_keys, 2.0},
};

// The files a run left in its folder and in its data home, but for its own outputs.
std::map<std::string, std::string> left_files(const ProgramRun& run) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.dir())) {
        if (!entry.is_regular_file()) continue;
        const std::string name = std::filesystem::relative(entry.path(), run.dir()).string();
        if (name == "keys.txt" || name == "stdout.txt" || name == "stderr.txt" ||
            name == "final.dump" || name == "sound.log" || name == "game.sav" ||
            name == "continued.rec")
            continue;
        files[name] = read_file(entry.path());
    }
    return files;
}

// Where two texts first differ, by line: empty when they are the same.
std::string first_difference(const std::string& got, const std::string& want) {
    if (got == want) return {};
    std::istringstream a(got), b(want);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(a, la));
        const bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b) return "the same lines, other line ends";
        if (la != lb || more_a != more_b)
            return "line " + std::to_string(line) + ": " + (more_a ? la : "(none)") +
                   "  instead of  " + (more_b ? lb : "(none)");
    }
}

class ContinuedGame : public ::testing::TestWithParam<Game> {};

TEST_P(ContinuedGame, EndsAsTheGamePlayedWithoutABreak) {
    const Game& game = GetParam();
    constexpr double kPlay_s = 300;
    // Twenty games; five in the sanitizer build, where each runs many times slower.
    const unsigned seeds = kSanitizedBuild ? 5 : 20;
    int continued = 0;
    for (unsigned seed = 1990; seed < 1990 + seeds; ++seed) {
        SCOPED_TRACE(std::string(game.program) + " seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::exponential_distribution<double> gap(game.keys_per_s);
        const auto& keys = game.keys();
        std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
        std::vector<std::pair<double, std::string>> events;
        for (double t = 0.5; t < kPlay_s; t += 0.02 + gap(rng))
            events.emplace_back(t, keys[pick(rng)]);
        // The save comes between two keys, a few seconds to half the play in (a random
        // answer ends some games early).
        std::uniform_int_distribution<size_t> split(events.size() / 40, events.size() / 2);
        const size_t n = split(rng);
        const double save_s = (events[n].first + events[n + 1].first) / 2;
        const std::string clock = "10:" + std::to_string(10 + seed % 50) + ":00";
        // The limit leaves room for the tokens of several keys, each 0.1 s after the other.
        const std::map<std::string, std::string> env = {{"GAMEPACK_MAX_SECONDS", "400"},
                                                        {"GAMEPACK_CLOCK", clock}};

        ProgramRun whole(game.program, "whole_" + std::to_string(seed));
        std::filesystem::copy_file(std::string(GAMEPACK_SOURCE_DIR "/") + game.data_file,
                                   whole.dir() / std::filesystem::path(game.data_file).filename());
        for (const auto& [t, token] : events) whole.at(t, token);
        // The same save in the game played through: a scripted moment shapes how the
        // harness's virtual time moves, whatever happens at it.
        whole.at(save_s, "save " + (whole.dir() / "game.sav").string());
        const int whole_status = whole.run(env);
        ASSERT_TRUE(whole_status == 3 || whole_status == 0) << whole.stderr_text();

        ProgramRun parts(game.program, "parts_" + std::to_string(seed), /*tail_s=*/0);
        std::filesystem::copy_file(std::string(GAMEPACK_SOURCE_DIR "/") + game.data_file,
                                   parts.dir() / std::filesystem::path(game.data_file).filename());
        for (size_t i = 0; i <= n; ++i) parts.at(events[i].first, events[i].second);
        const std::string save_path = (parts.dir() / "game.sav").string();
        parts.at(save_s, "save " + save_path);
        const int first_status = parts.run(env);
        if (!std::filesystem::exists(save_path)) {
            // The program ended by itself before the save's moment: so did the whole game.
            ASSERT_EQ(first_status, 0) << parts.stderr_text();
            EXPECT_EQ(whole_status, 0);
            continue;
        }
        ASSERT_EQ(first_status, 3) << parts.stderr_text();
        parts.clear_events();
        for (size_t i = n + 1; i < events.size(); ++i)
            parts.at(events[i].first - save_s, events[i].second);
        std::map<std::string, std::string> load_env = env;
        load_env["GAMEPACK_LOAD"] = save_path;
        load_env["GAMEPACK_TAIL"] = "2";
        // The game continued is recorded whole: its recording replays to the same end.
        load_env["GAMEPACK_RECORD"] = (parts.dir() / "continued.rec").string();
        const int second_status = parts.run(load_env);
        ++continued;
        ProgramRun replay(game.program, "replay_" + std::to_string(seed));
        replay.write("game.rec", read_file(parts.dir() / "continued.rec"));
        EXPECT_EQ(replay.run({{"GAMEPACK_REPLAY", (replay.dir() / "game.rec").string()}}),
                  second_status)
            << replay.stderr_text();
        EXPECT_EQ(first_difference(read_file(replay.dir() / "final.dump"),
                                   read_file(whole.dir() / "final.dump")),
                  "")
            << "the screen at the end of the continued game's replay";

        EXPECT_EQ(second_status, whole_status) << parts.stderr_text();
        EXPECT_EQ(first_difference(read_file(parts.dir() / "final.dump"),
                                   read_file(whole.dir() / "final.dump")),
                  "")
            << "the screen at the end";
        EXPECT_EQ(first_difference(read_file(parts.dir() / "sound.log"),
                                   read_file(whole.dir() / "sound.log")),
                  "")
            << "the sound log";
        const auto got = left_files(parts), want = left_files(whole);
        EXPECT_EQ(got.size(), want.size()) << "the files left";
        for (const auto& [name, bytes] : want)
            EXPECT_EQ(first_difference(got.count(name) ? got.at(name) : "(missing)", bytes), "")
                << name;
        if (::testing::Test::HasFailure()) {
            std::fprintf(stderr, "%s: the game continued from a save differs with seed %u\n",
                         game.program, seed);
            return;
        }
    }
    // Most of the games went on past their save.
    EXPECT_GE(continued, static_cast<int>(seeds) * 3 / 5);
    std::printf("%s: %d of %u games continued from their save\n", game.program, continued, seeds);
}

INSTANTIATE_TEST_SUITE_P(EachGame, ContinuedGame, ::testing::ValuesIn(kGames),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace gamepack::testing
