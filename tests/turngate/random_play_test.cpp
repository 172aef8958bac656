// Random play: hours of random keys on the shipped board must end with the harness's
// time limit, not with a crash, a hang or a sanitizer report. Ten virtual hours in
// the sanitizer build, where it matters most; one in the others, to keep them quick.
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
    GameRun run("random");
    testing::play_random_keys(run, kKeys, 1.0, testing::kSanitizedBuild ? 10 * 3600 : 3600);
    EXPECT_EQ(run.dump("final").mode, "mode graphics");
}

}  // namespace
}  // namespace gamepack::turngate_scenario
