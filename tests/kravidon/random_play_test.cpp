// Random play: hours of random orders and numbers must end without a crash, a hang or
// a sanitizer report. Ten virtual hours in the sanitizer build, one in the others.
// A random answer at the call for a volunteer often ends the program (it takes only
// "aye" and its kin), so the hours are played in runs of at most one hour, each of
// which counts for the minutes it lasted: a snap every minute tells how long that was.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "scenario.h"
#include "support/random_keys.h"

namespace gamepack::kravidon_scenario {
namespace {

// The minutes a run that ended by itself lasted: its snaps name their minute.
int minutes_lasted(const GameRun& run) {
    int minutes = 0;
    while (std::filesystem::exists(run.dir() / ("minute" + std::to_string(minutes + 1) + ".dump")))
        ++minutes;
    return minutes;
}

TEST(KravidonRandomPlay, HoursOfRandomOrdersEndOnlyAtTheTimeLimit) {
    const int hours = testing::kSanitizedBuild ? 10 : 1;
    const int max_runs = 40 * hours;
    const auto start = std::chrono::steady_clock::now();
    int played_minutes = 0, runs = 0;
    std::mt19937 rng(1990);
    while (played_minutes < 60 * hours && runs < max_runs) {
        GameRun run("random_" + std::to_string(runs));
        std::exponential_distribution<double> gap(2.0);
        std::uniform_int_distribution<size_t> pick(0, testing::kravidon_random_keys().size() - 1);
        for (double t = 0.5; t < 3600; t += 0.05 + gap(rng))
            run.at(t, testing::kravidon_random_keys()[pick(rng)]);
        for (int minute = 1; minute < 60; ++minute)
            run.snap(60 * minute, "minute" + std::to_string(minute));
        const int status = run.run({{"GAMEPACK_MAX_SECONDS", "3600"},
                                    {"GAMEPACK_SOUND_LOG", "/dev/null"},
                                    {"GAMEPACK_CLOCK", "10:0" + std::to_string(runs % 10) + ":1" +
                                                           std::to_string(runs % 10)}},
                                   /*wall_limit_s=*/240);
        const std::string errors = run.stderr_text();
        ASSERT_TRUE(status == 3 || status == 0) << "run " << runs << " status " << status << "\n"
                                                << errors;
        EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
        if (const auto top = run.file("KRAVIDON.TOP")) {
            int lines = 0;
            for (size_t at = 0; (at = top->find("\r\n", at)) != std::string::npos; at += 2) ++lines;
            EXPECT_EQ(lines, 10) << *top;
        }
        if (status == 3) {
            played_minutes += 60;
        } else {
            played_minutes += minutes_lasted(run);
        }
        ++runs;
    }
    EXPECT_GE(played_minutes, 60 * hours) << "in " << runs << " runs";
    // A bound on how long the hours take: a fault that slows the game down shows here.
    // The sanitizer build runs many times slower, on a small machine more so.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::minutes(gamepack::testing::kSanitizedBuild ? 20 : 5));
}

}  // namespace
}  // namespace gamepack::kravidon_scenario
