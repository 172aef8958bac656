// Random play: hours of random keys on the shipped board must end with the harness's
// time limit, not with a crash, a hang or a sanitizer report, whatever the seed (see
// kRandomPlay for how many seeds and how long each).
#include <gtest/gtest.h>

#include "scenario.h"

namespace gamepack::turngate_scenario {
namespace {

// Every key play and the questions take, except those that end the program at the
// play-again question (N and Esc), so the whole span is played. Shift+Tab comes more
// often than Tab, so the pace drifts towards its slow end rather than to no pace at
// all.
const std::vector<std::string> kKeys = {
    "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Home>",  "<End>", "<PgUp>",
    "<PgDn>",  "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Up>",  "<Down>",
    "<Left>",  "<Right>", "<Space>", "\"s\"",   "\"S\"",   "<Tab>", "<S-Tab>",
    "<S-Tab>", "<Enter>", "\"y\"",   "\"a\"",   "\"7\"",   "<F1>",  "<Del>",
};

TEST(TurngateRandomPlay, HoursOfRandomKeysEndOnlyAtTheTimeLimit) {
    testing::for_random_seeds([](unsigned seed, double virtual_s) {
        GameRun run("random_" + std::to_string(seed));
        testing::play_random_keys(run, kKeys, 1.0, virtual_s, seed);
        EXPECT_EQ(run.dump("final").mode, "mode graphics");
    });
}

}  // namespace
}  // namespace gamepack::turngate_scenario
