// Random play: hours of random keys on the shipped maze must end with the harness's
// time limit, not with a crash, a hang or a sanitizer report. Ten virtual hours in
// the sanitizer build, where it matters most; one in the others, to keep them quick.
#include <gtest/gtest.h>

#include <random>

#include "scenario.h"

#if defined(__SANITIZE_ADDRESS__)
#define ROLLGRID_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLGRID_SANITIZED 1
#endif
#endif

namespace gamepack::rollgrid_scenario {
namespace {

#ifdef ROLLGRID_SANITIZED
constexpr double kVirtual_s = 10 * 3600;
#else
constexpr double kVirtual_s = 3600;
#endif

// Every key the game, the score box and the questions take, except those that end
// the program at the play-again question (N and Esc), so the whole span is played.
std::string random_key(std::mt19937& rng) {
    static const std::vector<std::string> keys = {
        "<Up>",    "<Down>",  "<Left>", "<Right>", "<Home>", "<End>",   "<PgUp>",  "<PgDn>",
        "<Up>",    "<Down>",  "<Left>", "<Right>", "<Tab>",  "<S-Tab>", "<Space>", "<Space>",
        "<Enter>", "<Enter>", "\"y\"",  "\"Y\"",   "<BS>",   "<Del>",   "<Ins>",   "<F1>",
        "\"a\"",   "\"Q\"",   "\"7\"",  "\",\"",   "\" \"",  "<Home>",
    };
    return keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng)];
}

TEST(RollgridRandomPlay, HoursOfRandomKeysEndOnlyAtTheTimeLimit) {
    GameRun run("random");
    std::filesystem::copy_file(GAMEPACK_SOURCE_DIR "/rollgrid/ROLLGRID.DAT",
                               run.dir() / "ROLLGRID.DAT");
    std::mt19937 rng(1990);
    std::exponential_distribution<double> gap(1.5);  // about 1.5 keys a second
    for (double t = 0.5; t < kVirtual_s; t += 0.02 + gap(rng)) run.at(t, random_key(rng));
    const int status =
        run.run({{"GAMEPACK_MAX_SECONDS", std::to_string(static_cast<int>(kVirtual_s))},
                 {"GAMEPACK_SOUND_LOG", "/dev/null"}},
                /*wall_limit_s=*/290);
    EXPECT_EQ(status, 3) << run.stderr_text();
    const std::string errors = run.stderr_text();
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    if (const auto top = run.score_file()) {
        int lines = 0;
        for (size_t at = 0; (at = top->find("\r\n", at)) != std::string::npos; at += 2) ++lines;
        EXPECT_EQ(lines, 10) << *top;
    }
}

}  // namespace
}  // namespace gamepack::rollgrid_scenario
