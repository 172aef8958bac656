// The harness variables: defaults, accepted values, and the variable a bad value names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "console/headless/harness_settings.h"

namespace gamepack {
namespace {

// Feeds read_harness_settings from a map instead of the process environment, and checks the
// settings it fills in or the error it gives. The returned function holds its own copy of the map,
// so it can outlive the call, and it answers nullopt for a missing name, which keeps unset apart
// from empty. Good values are compared field by field; bad ones must make the reader return false
// with an error that starts with the variable's name.
Environment env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(HarnessSettings, DefaultsAndAcceptedValues) {
    HarnessSettings s;
    std::string error;
    ASSERT_TRUE(read_harness_settings(env_of({}), s, error)) << error;
    EXPECT_EQ(s.video, HarnessSettings::Video::kAuto);
    EXPECT_TRUE(s.virtual_time);
    // Noon, in microseconds; the LL keeps the product in 64 bits, as it is far beyond 32.
    EXPECT_EQ(s.start_of_day_us, 12LL * 3600 * 1'000'000);
    EXPECT_EQ(s.date, (CivilDate{1990, 1, 1}));
    EXPECT_TRUE(s.caps.palette && s.caps.colour && s.caps.graphics);
    EXPECT_EQ(s.tail_us, 5'000'000);
    EXPECT_EQ(s.max_us, 36'000LL * 1'000'000);

    ASSERT_TRUE(read_harness_settings(env_of({{"GAMEPACK_VIDEO", "headless"},
                                              {"GAMEPACK_CLOCK", "23:59:58.50"},
                                              {"GAMEPACK_DATE", "02-29-2000"},
                                              {"GAMEPACK_TIME", "real"},
                                              {"GAMEPACK_DISPLAY", "cga"},
                                              {"GAMEPACK_TAIL", "0"},
                                              {"GAMEPACK_MAX_SECONDS", "2.5"},
                                              {"GAMEPACK_SCREEN", ""}}),
                                      s, error))
        << error;
    EXPECT_EQ(s.video, HarnessSettings::Video::kHeadless);
    EXPECT_FALSE(s.virtual_time);
    EXPECT_EQ(s.start_of_day_us, (23LL * 3600 + 59 * 60 + 58) * 1'000'000 + 500'000);
    // 2000 is a leap year because it divides by 400; 1900, among the bad values below, is not.
    EXPECT_EQ(s.date, (CivilDate{2000, 2, 29}));
    // "cga" keeps colour but has neither a palette nor graphics; "mono" below has none of the
    // three.
    EXPECT_FALSE(s.caps.palette);
    EXPECT_TRUE(s.caps.colour);
    EXPECT_FALSE(s.caps.graphics);
    EXPECT_EQ(s.tail_us, 0);
    EXPECT_EQ(s.max_us, 2'500'000);
    EXPECT_TRUE(s.screen_path.empty());  // an empty value counts as unset

    ASSERT_TRUE(read_harness_settings(env_of({{"GAMEPACK_DISPLAY", "mono"}}), s, error));
    EXPECT_FALSE(s.caps.palette || s.caps.colour || s.caps.graphics);
}

TEST(HarnessSettings, BadValuesNameTheirVariable) {
    const std::string script =
        ::testing::TempDir() + "settings_bad_" + std::to_string(::getpid()) + ".keys";
    // The first line is valid and the second is not, so the error has a line number to get right.
    std::ofstream(script) << "<Enter>\n<Nope>\n";
    // Several values are near misses of a good one: a fraction of one digit where two are
    // accepted, an hour without its leading zero, a year of two digits, an exponent, a name in
    // capitals.
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"GAMEPACK_VIDEO", "x11"},
        {"GAMEPACK_VIDEO", "SDL"},
        {"GAMEPACK_CLOCK", "24:00:00"},
        {"GAMEPACK_CLOCK", "12:60:00"},
        {"GAMEPACK_CLOCK", "12:00"},
        {"GAMEPACK_CLOCK", "12:00:00.5"},
        {"GAMEPACK_CLOCK", "1:00:00"},
        {"GAMEPACK_DATE", "02-29-1900"},
        {"GAMEPACK_DATE", "13-01-1990"},
        {"GAMEPACK_DATE", "1-1-1990"},
        {"GAMEPACK_DATE", "01-01-90"},
        {"GAMEPACK_DATE", "04-31-1990"},
        {"GAMEPACK_DATE", "00-10-1990"},
        {"GAMEPACK_TIME", "fast"},
        {"GAMEPACK_DISPLAY", "vga"},
        {"GAMEPACK_TAIL", "-1"},
        {"GAMEPACK_TAIL", "5s"},
        {"GAMEPACK_MAX_SECONDS", "1e4"},
        {"GAMEPACK_MAX_SECONDS", "99999999999"},
        {"GAMEPACK_KEYS", ::testing::TempDir() + "no_such_script.keys"},
        {"GAMEPACK_KEYS", ::testing::TempDir()},  // a folder
        {"GAMEPACK_KEYS", script},
    };
    for (const auto& c : cases) {
        HarnessSettings s;
        std::string error;
        EXPECT_FALSE(read_harness_settings(env_of({{c.name, c.value}}), s, error))
            << c.name << "=" << c.value;
        // rfind from position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(std::string(c.name) + ":", 0), 0u) << error;
    }
    HarnessSettings s;
    std::string error;
    // The loop has already checked that this script is refused; only the message matters here.
    read_harness_settings(env_of({{"GAMEPACK_KEYS", script}}), s, error);
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

}  // namespace
}  // namespace gamepack
