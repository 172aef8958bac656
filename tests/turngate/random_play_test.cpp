// Random play: hours of random keys on the shipped board must end with the harness's
// time limit, not with a crash, a hang or a sanitizer report, whatever the seed (see
// kRandomPlay for how many seeds and how long each).
#include <gtest/gtest.h>

#include "scenario.h"
#include "support/random_keys.h"

namespace gamepack::turngate_scenario {
namespace {

TEST(TurngateRandomPlay, HoursOfRandomKeysEndOnlyAtTheTimeLimit) {
    testing::for_random_seeds([](unsigned seed, double virtual_s) {
        GameRun run("random_" + std::to_string(seed));
        testing::play_random_keys(run, testing::turngate_random_keys(), 1.0, virtual_s, seed);
        EXPECT_EQ(run.dump("final").mode, "mode graphics");
    });
}

}  // namespace
}  // namespace gamepack::turngate_scenario
