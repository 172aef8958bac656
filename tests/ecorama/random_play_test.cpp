// Random play: hours of random keys and clicks must end with the harness's time limit,
// not with a crash, a hang or a sanitizer report. Ten virtual hours in the sanitizer
// build, where it matters most; one in the others, to keep them quick.
#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/random_keys.h"

namespace gamepack::testing {
namespace {

// One seed: with more, a run ends by itself (seed 1996, with status 0, at 16 s: a click
// and then "n" while the disk question is shown), which the key set has yet to allow for.
TEST(EcoramaRandomPlay, HoursOfRandomKeysAndClicksEndOnlyAtTheTimeLimit) {
    ProgramRun run("ecorama", "random", 2);
    play_random_keys(run, ecorama_random_keys(), 2.0, kSanitizedBuild ? 10 * 3600 : 3600, 1990);
    EXPECT_EQ(run.dump("final").mode, "mode graphics");
}

}  // namespace
}  // namespace gamepack::testing
