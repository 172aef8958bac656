// The key-script parser: key names, texts and their escapes, event times, errors.
#include "console/headless/key_script.h"

#include <gtest/gtest.h>

namespace gamepack {
namespace {

// Feeds script texts to parse_key_script and compares the events, their times and the script's end
// with what each text should give. Good scripts go through parse_ok and bad ones through
// parse_error; both check with EXPECT, so a wrong outcome is recorded and the test goes on with
// whatever came back. The tests share no state and can run in any order.
KeyScript parse_ok(std::string_view text) {
    KeyScript script;
    std::string error;
    EXPECT_TRUE(parse_key_script(text, script, error)) << text << ": " << error;
    return script;
}

std::string parse_error(std::string_view text) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(parse_key_script(text, script, error)) << text;
    EXPECT_TRUE(script.events.empty());
    return error;
}

TEST(KeyScript, EveryKeyName) {
    // Each key is its character, the code that identifies a key without a character, and its shift
    // state. C-M and Enter both give 13, so only kCtrl tells them apart; F11's code, 133, does not
    // follow on from F10's 68.
    const struct {
        const char* name;
        Key key;
    } cases[] = {
        {"Enter", {13, 0, 0}},       {"Esc", {27, 0, 0}},
        {"Tab", {9, 0, 0}},          {"S-Tab", {0, 15, kLeftShift}},
        {"BS", {8, 0, 0}},           {"Space", {32, 0, 0}},
        {"Up", {0, 72, 0}},          {"Down", {0, 80, 0}},
        {"Left", {0, 75, 0}},        {"Right", {0, 77, 0}},
        {"Home", {0, 71, 0}},        {"End", {0, 79, 0}},
        {"PgUp", {0, 73, 0}},        {"PgDn", {0, 81, 0}},
        {"Ins", {0, 82, 0}},         {"Del", {0, 83, 0}},
        {"F1", {0, 59, 0}},          {"F5", {0, 63, 0}},
        {"F10", {0, 68, 0}},         {"C-A", {1, 0, kCtrl}},
        {"C-M", {13, 0, kCtrl}},     {"C-Z", {26, 0, kCtrl}},
        {"C-Enter", {10, 0, kCtrl}}, {"C-End", {0, 117, kCtrl}},
        {"C-Del", {0, 147, kCtrl}},  {"F11", {0, 133, 0}},
    };
    for (const auto& c : cases) {
        const KeyScript s = parse_ok("<" + std::string(c.name) + ">");
        ASSERT_EQ(s.events.size(), 1u) << c.name;
        EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::kKey);
        EXPECT_EQ(s.events[0].key, c.key) << c.name;
    }
    // Names match exactly: case counts, and so does the leading zero in F01.
    for (const char* unknown : {"F0", "F12", "F01", "C-a", "C-1", "enter", "S-Up", "C-"})
        EXPECT_FALSE(named_key(unknown)) << unknown;
}

TEST(KeyScript, TextTypesEachCharacterAsCp437) {
    // The # inside the quotes is typed and starts no comment; é, two bytes in UTF-8, comes out as
    // the single byte 0x82.
    const KeyScript s = parse_ok(R"("a\"b\\ #é░" <Enter>)");
    std::string typed;
    for (const auto& e : s.events) typed += static_cast<char>(e.key.ch);
    EXPECT_EQ(typed, "a\"b\\ #\x82\xB0\r");
    EXPECT_TRUE(parse_ok(R"("")").events.empty());
}

TEST(KeyScript, EventTimesWaitsAndTheEnd) {
    // Without a wait an event comes 0.1 s after the one before it, and a wait replaces that gap.
    // With "a" wait 0 "b" wait .25 "c", a comes at 100 ms, b at 100 + 0 and c at 100 + 250 = 350.
    const struct {
        const char* script;
        std::vector<int64_t> at_ms;
        int64_t end_ms;
    } cases[] = {
        {"", {}, 0},
        {"\"ab\" <Esc>", {100, 200, 300}, 300},  // 0.1 s apart, the first after 0.1 s
        {"wait 1 wait 2 \"a\"", {3000}, 3000},   // waits in a row add up
        {"wait 0.5 \"AB\"", {500, 600}, 600},    // a wait delays only the next event
        {"\"a\" wait 0 \"b\" wait .25 \"c\"", {100, 100, 350}, 350},
        {"\"a\" wait 3", {100}, 3100},  // a trailing wait moves the end
        {"wait 2", {}, 2000},
        {"mouse 10 20 1 snap out.txt", {100, 200}, 200},
    };
    for (const auto& c : cases) {
        const KeyScript s = parse_ok(c.script);
        std::vector<int64_t> at_ms;
        for (const auto& e : s.events) at_ms.push_back(e.at_us / 1000);
        EXPECT_EQ(at_ms, c.at_ms) << c.script;
        // Compared to the microsecond, unlike the event times, which are cut to whole milliseconds
        // above.
        EXPECT_EQ(s.end_us, c.end_ms * 1000) << c.script;
    }
}

TEST(KeyScript, CommentsMouseAndSnap) {
    // 639, 349 and 7 are the largest values taken, as 640, 350 and 8 are among the malformed
    // scripts below.
    const KeyScript s = parse_ok(
        "# a comment \"not text\"\n"
        "mouse 639 349 7   # bottom right, all buttons\r\n"
        "snap \"dir with blank/a.txt\"\n"
        "snap plain.txt\n");
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_TRUE(s.has_mouse);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::kMouse);
    EXPECT_EQ(s.events[0].x, 639);
    EXPECT_EQ(s.events[0].y, 349);
    EXPECT_EQ(s.events[0].buttons, 7);
    EXPECT_EQ(s.events[1].path, "dir with blank/a.txt");
    EXPECT_EQ(s.events[2].path, "plain.txt");
    EXPECT_FALSE(parse_ok("<Enter>").has_mouse);
}

TEST(KeyScript, MalformedScriptsNameTheLine) {
    const struct {
        const char* script;
        const char* line;
    } cases[] = {
        {"<Enter>\n<Foo>", "line 2:"},
        {"\"abc", "line 1:"},          // no closing quote
        {"\"ab\ncd\"", "line 1:"},     // a text ends on its line
        {"\n\n\"a\\nb\"", "line 3:"},  // only \" and \\ escape
        {"\"ab\"cd", "line 1:"},
        {"<Enter", "line 1:"},
        {"<>", "line 1:"},
        {"wait", "line 1:"},
        {"wait -1", "line 1:"},
        {"wait 1e3", "line 1:"},
        {"wait x", "line 1:"},
        {"\nmouse 1 2", "line 2:"},
        {"mouse 640 0 0", "line 1:"},
        {"mouse 0 350 0", "line 1:"},
        {"mouse 0 0 8", "line 1:"},
        {"mouse -1 0 0", "line 1:"},
        {"snap", "line 1:"},
        {"Enter", "line 1:"},
        {"\"\xE2\x82\xAC\"", "line 1:"},  // the euro sign has no CP437 code
        {"\"\xFF\"", "line 1:"},          // not UTF-8
    };
    for (const auto& c : cases) {
        const std::string error = parse_error(c.script);
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.script << " gave: " << error;
    }
}

}  // namespace
}  // namespace gamepack
