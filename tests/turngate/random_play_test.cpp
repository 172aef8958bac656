// Random play: hours of random keys on the shipped board must end with the harness's
// time limit, not with a crash, a hang or a sanitizer report. Ten virtual hours in
// the sanitizer build, where it matters most; one in the others, to keep them quick.
#include <gtest/gtest.h>

#include <random>

#include "scenario.h"

#if defined(__SANITIZE_ADDRESS__)
#define TURNGATE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TURNGATE_SANITIZED 1
#endif
#endif

namespace gamepack::turngate_scenario {
namespace {

#ifdef TURNGATE_SANITIZED
constexpr double kVirtual_s = 10 * 3600;
#else
constexpr double kVirtual_s = 3600;
#endif

// Every key play and the questions take, except those that end the program at the
// play-again question (N and Esc), so the whole span is played. Shift+Tab comes more
// often than Tab, so the pace drifts towards its slow end rather than to no pace at
// all.
std::string random_key(std::mt19937& rng) {
    static const std::vector<std::string> keys = {
        "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Home>",  "<End>", "<PgUp>",
        "<PgDn>",  "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Up>",  "<Down>",
        "<Left>",  "<Right>", "<Space>", "\"s\"",   "\"S\"",   "<Tab>", "<S-Tab>",
        "<S-Tab>", "<Enter>", "\"y\"",   "\"a\"",   "\"7\"",   "<F1>",  "<Del>",
    };
    return keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng)];
}

TEST(TurngateRandomPlay, HoursOfRandomKeysEndOnlyAtTheTimeLimit) {
    GameRun run("random");
    std::mt19937 rng(1990);
    std::exponential_distribution<double> gap(1.0);  // about a key a second
    for (double t = 0.5; t < kVirtual_s; t += 0.02 + gap(rng)) run.at(t, random_key(rng));
    const int status =
        run.run({{"GAMEPACK_MAX_SECONDS", std::to_string(static_cast<int>(kVirtual_s))},
                 {"GAMEPACK_SOUND_LOG", "/dev/null"}},
                /*wall_limit_s=*/290);
    EXPECT_EQ(status, 3) << run.stderr_text();
    const std::string errors = run.stderr_text();
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    const Dump last = run.dump("final");
    EXPECT_EQ(last.mode, "mode graphics");
}

}  // namespace
}  // namespace gamepack::turngate_scenario
