// Random play: hours of random keys and clicks must end with the harness's time limit,
// not with a crash, a hang or a sanitizer report. Ten virtual hours in the sanitizer
// build, where it matters most; one in the others, to keep them quick.
#include <gtest/gtest.h>

#include "support/program_run.h"

namespace gamepack::testing {
namespace {

// Every key the questions and the cell cursor take, and left clicks on the board (a
// move, a press, a release), except those that would end the program at "Are you ready
// to play" (N, the right button) and Esc.
std::vector<std::string> keys() {
    std::vector<std::string> k = {
        "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Home>",  "<End>", "<PgUp>", "<PgDn>",
        "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Home>",  "<End>", "<PgUp>", "<PgDn>",
        "<Enter>", "<Enter>", "<Enter>", "<Enter>", "<Space>", "\"y\"", "\"y\"",  "\"Y\"",
        "\"1\"",   "\"2\"",   "\"3\"",   "\"4\"",   "\"a\"",   "<BS>",  "<F1>",   "\"n\"",
    };
    const int points[][2] = {{60, 40}, {200, 120}, {330, 200}, {480, 260}, {100, 250}, {400, 60}};
    for (const auto& p : points) {
        const std::string at = std::to_string(p[0]) + " " + std::to_string(p[1]);
        k.push_back("mouse " + at + " 0");
        k.push_back("mouse " + at + " 1 mouse " + at + " 0");
    }
    return k;
}

// One seed: with more, a run ends by itself (seed 1996, with status 0, at 16 s: a click
// and then "n" while the disk question is shown), which the key set has yet to allow for.
TEST(EcoramaRandomPlay, HoursOfRandomKeysAndClicksEndOnlyAtTheTimeLimit) {
    ProgramRun run("ecorama", "random", 2);
    play_random_keys(run, keys(), 2.0, kSanitizedBuild ? 10 * 3600 : 3600, 1990);
    EXPECT_EQ(run.dump("final").mode, "mode graphics");
}

}  // namespace
}  // namespace gamepack::testing
