// Random play: hours of random keys on the shipped maze must end with the harness's
// time limit, not with a crash, a hang or a sanitizer report, whatever the seed (see
// kRandomPlay for how many seeds and how long each).
#include <gtest/gtest.h>

#include "scenario.h"
#include "support/random_keys.h"

namespace gamepack::rollgrid_scenario {
namespace {

TEST(RollgridRandomPlay, HoursOfRandomKeysEndOnlyAtTheTimeLimit) {
    testing::for_random_seeds([](unsigned seed, double virtual_s) {
        GameRun run("random_" + std::to_string(seed));
        std::filesystem::copy_file(GAMEPACK_SOURCE_DIR "/rollgrid/ROLLGRID.DAT",
                                   run.dir() / "ROLLGRID.DAT");
        testing::play_random_keys(run, testing::rollgrid_random_keys(), 1.5, virtual_s, seed);
        if (const auto top = run.score_file()) {
            int lines = 0;
            for (size_t at = 0; (at = top->find("\r\n", at)) != std::string::npos; at += 2) ++lines;
            EXPECT_EQ(lines, 10) << *top;
        }
    });
}

}  // namespace
}  // namespace gamepack::rollgrid_scenario
