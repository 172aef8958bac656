// Key input: the key poll and its codes, the mouse polls of both library variants,
// the last waiting key, a key from a set, the yes/no question, the timed wait and the
// keyboard repeat rate.
#include <gtest/gtest.h>

#include "support/library_fixture.h"

namespace gamepack {
namespace {

using testing::LibraryOnMachine;

// Checks how the library turns key presses and mouse clicks into a text, a code, an upper-case
// code and a digit. GETKEY is a poll that may report nothing; KEYFROM and YESNO wait for an
// acceptable key, so their keys are scheduled before the call. With a mouse present, clicks come
// through the same poll as keys, and a held button is reported once. Entry values matter, because
// the same variables go in and out: KEYFROM takes its allowed set, and YESNO its default, from the
// text that later holds the answer.
struct KeyResult {
    std::string key;
    int16_t code, upper, digit;
};

// Entry values of upper-case code and digit are 42 and 9, so what is kept shows.
KeyResult poll(LibraryOnMachine& m) {
    // The text enters as a question mark and the code as -1, values no test expects, so a poll
    // that left either alone would fail.
    KeyResult r{"?", -1, 42, 9};
    m.lib.GETKEY(r.key, r.code, r.upper, r.digit);
    return r;
}

TEST(GetKey, CodesOfCharactersControlAndExtendedKeys) {
    struct Case {
        const char* what;
        Key key;
        std::string text;
        // An extended key's code is 255 plus its scan code: Up is 255 + 72 = 327 and F1 is 255 +
        // 59 = 314. The upper-case code turns a, 97, into 65; extended keys, Enter and Ctrl+Z
        // leave it at its entry value, while Esc sets 27. The digit changes only for digit keys.
        int16_t code, upper, digit;
    } cases[] = {
        {"lower-case letter", {'a', 0, 0}, "a", 97, 65, 9},
        {"upper-case letter", {'Z', 0, 0}, "Z", 90, 90, 9},
        {"digit", {'7', 0, 0}, "7", 55, 55, 7},
        {"digit zero", {'0', 0, 0}, "0", 48, 48, 0},
        {"brace after z stays", {'{', 0, 0}, "{", 123, 123, 9},
        {"CP437 letter above 127", {0x81, 0, 0}, "\x81", 129, 129, 9},
        {"Enter keeps upper", {13, 0, 0}, "\r", 13, 42, 9},
        {"Ctrl+Z keeps upper", {26, 0, 0}, "\x1a", 26, 42, 9},
        {"Esc", {27, 0, 0}, "\x1b", 27, 27, 9},
        {"Up", {0, scan::kUp, 0}, "\x48", 327, 42, 9},
        {"F1", {0, scan::kF1, 0}, "\x3b", 314, 42, 9},
        {"F10", {0, scan::kF10, 0}, "\x44", 323, 42, 9},
        {"Shift+Tab", {0, scan::kShiftTab, 0}, "\x0f", 270, 42, 9},
        {"Del", {0, scan::kDel, 0}, "\x53", 338, 42, 9},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m;
        m.t.pc.keyboard().push(c.key);
        const KeyResult r = poll(m);
        EXPECT_EQ(r.key, c.text) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(r.upper, c.upper) << c.what;
        EXPECT_EQ(r.digit, c.digit) << c.what;
    }
}

TEST(GetKey, EmptyPollWithoutMouseNeverWaits) {
    LibraryOnMachine m;
    const int64_t before = m.t.pc.now_us();
    const KeyResult r = poll(m);
    EXPECT_EQ(r.key, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.upper, 95);
    EXPECT_EQ(r.digit, 0);
    EXPECT_LE(m.t.pc.now_us() - before, 1000);
}

// A machine with a three-button mouse whose buttons the test sets at given times.
struct MouseMachine : LibraryOnMachine {
    explicit MouseMachine(LibraryVariant v) : LibraryOnMachine(v) {
        t.pc.mouse().installed = true;
        t.pc.mouse().buttons = 3;
        // MOUSEINIT would fill this shared flag with the number of buttons; these tests set it
        // directly instead.
        lib.shared.MOUSEPRESENT = 3;
    }
    KeyResult poll_at(double at_s) {
        // Waiting first lets the mouse events scheduled up to this time take effect, so the calls
        // within one test have to go forward in time.
        t.pc.wait_until_us(testing::TestMachine::us(at_s));
        return poll(*this);
    }
};

TEST(GetKey, EmptyPollWithMouseGivesTheUnderscore) {
    for (auto variant : {LibraryVariant::kRollgrid, LibraryVariant::kKravidon}) {
        MouseMachine m(variant);
        const KeyResult r = m.poll_at(0.1);
        EXPECT_EQ(r.key, "_");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.upper, 95);
    }
}

TEST(GetKey, ClickMappingOfBothVariants) {
    struct Case {
        int buttons;
        std::string text;
        // The upper-case code is that of the text: Y is 89, N 78 and X 88. Left (1) and middle (4)
        // both give code 13, right (2) gives 32, and left with right gives 27. Left with middle
        // (5) counts as no key: code 0 and the underscore.
        int16_t code, upper;
    } cases[] = {
        {1, "Y", 13, 89}, {2, "N", 32, 78}, {3, "\x1b", 27, 27}, {4, "X", 13, 88}, {5, "_", 0, 95},
    };
    for (auto variant : {LibraryVariant::kRollgrid, LibraryVariant::kKravidon}) {
        for (const auto& c : cases) {
            MouseMachine m(variant);
            m.t.mouse(0, 0, c.buttons, 1.0);
            m.poll_at(0.5);  // all buttons up: the poll is armed
            const KeyResult r = m.poll_at(1.0);
            const int v = variant == LibraryVariant::kRollgrid ? 0 : 1;
            EXPECT_EQ(r.key, c.text) << "buttons " << c.buttons << " variant " << v;
            EXPECT_EQ(r.code, c.code) << "buttons " << c.buttons << " variant " << v;
            EXPECT_EQ(r.upper, c.upper) << "buttons " << c.buttons << " variant " << v;
        }
    }
}

TEST(GetKey, RollgridQuarterSecondChordIsEsc) {
    // The right button follows the left within a quarter second: Esc.
    MouseMachine m(LibraryVariant::kRollgrid);
    // The quarter second opened at 1.0 s runs to 1.25 s, so the right button at 1.2 s falls inside
    // it; in the second half of the test 1.4 s falls outside.
    m.t.mouse(0, 0, 1, 1.0);
    m.t.mouse(0, 0, 3, 1.2);
    KeyResult r = m.poll_at(1.0);
    EXPECT_EQ(r.code, 27);
    EXPECT_EQ(r.upper, 27);
    EXPECT_NEAR(m.seconds(), 1.25, 0.011);  // the poll waited out the quarter second

    // The right button comes too late: the left click stands, and the chord held
    // afterwards reports nothing until every button is up again.
    MouseMachine late(LibraryVariant::kRollgrid);
    late.t.mouse(0, 0, 1, 1.0);
    late.t.mouse(0, 0, 3, 1.4);
    late.t.mouse(0, 0, 0, 2.0);
    late.t.mouse(0, 0, 2, 2.5);
    // The 89 is Y, from the left click at 1.0 s. At 1.5 s both buttons are still held, at 2.1 s
    // they are up, and only the new right press at 2.5 s gives 78, N.
    EXPECT_EQ(late.poll_at(1.0).upper, 89);
    EXPECT_EQ(late.poll_at(1.5).code, 0);
    EXPECT_EQ(late.poll_at(2.1).code, 0);
    EXPECT_EQ(late.poll_at(2.5).upper, 78);
}

TEST(GetKey, HeldButtonReportsOnceInBothVariants) {
    for (auto variant : {LibraryVariant::kRollgrid, LibraryVariant::kKravidon}) {
        MouseMachine m(variant);
        m.t.mouse(0, 0, 1, 1.0);
        m.t.mouse(0, 0, 0, 3.0);
        m.t.mouse(0, 0, 1, 4.0);
        // This poll sees every button up, which arms the Kravidon variant: it reports nothing for
        // a button already held at its first poll.
        m.poll_at(0.5);
        EXPECT_EQ(m.poll_at(1.0).code, 13);
        EXPECT_EQ(m.poll_at(1.5).code, 0);
        EXPECT_EQ(m.poll_at(2.0).code, 0);
        EXPECT_EQ(m.poll_at(3.1).code, 0);
        EXPECT_EQ(m.poll_at(4.0).code, 13);
    }
}

TEST(GetKey, KravidonChordSettlesIntoOnePress) {
    // Left, then right a few milliseconds later while the chord is read: one press
    // with both buttons, which is Esc.
    MouseMachine m(LibraryVariant::kKravidon);
    m.t.mouse(0, 0, 1, 1.0);
    m.t.mouse(0, 0, 3, 1.004);
    m.poll_at(0.5);
    const KeyResult r = m.poll_at(1.0);
    EXPECT_EQ(r.code, 27);
    EXPECT_LT(m.seconds(), 1.1);  // no quarter-second wait in this variant
}

TEST(LastKey, HandsBackTheLastWaitingKey) {
    LibraryOnMachine m;
    // With nothing waiting, LASTKEY clears all four values, so none of these may remain; GETKEY's
    // empty poll gives 95 for the upper-case code where this gives 0.
    KeyResult r{"?", 5, 5, 5};
    m.lib.LASTKEY(r.key, r.code, r.upper, r.digit);
    EXPECT_EQ(r.key, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.upper, 0);
    EXPECT_EQ(r.digit, 0);

    m.t.push_now("a4b");
    m.lib.LASTKEY(r.key, r.code, r.upper, r.digit);
    EXPECT_EQ(r.key, "b");
    EXPECT_EQ(r.code, 98);
    EXPECT_EQ(r.upper, 66);
    EXPECT_EQ(r.digit, 4);  // from the "4" before it, as the poll keeps it
    EXPECT_EQ(m.t.pc.keyboard().size(), 0u);
}

TEST(KeyFrom, WaitsForAnAllowedKeyEnterOrEsc) {
    struct Case {
        const char* what;
        // A set of one character or none accepts any key. Letters match in either case, and the
        // text comes back in upper case while the code keeps the key as typed: b gives B with 98.
        std::string allowed;
        std::vector<Key> keys;
        std::string text;
        int16_t code;
        std::string echo;
    } cases[] = {
        {"D ignored, b accepted", "ABC", {{'d', 0, 0}, {'b', 0, 0}}, "B", 98, "B"},
        {"lower-case set", "abc", {{'C', 0, 0}}, "C", 67, "C"},
        {"Enter ends without echo", "ABC", {{'x', 0, 0}, {13, 0, 0}}, "_", 13, " "},
        {"Esc ends without echo", "ABC", {{27, 0, 0}}, "\x1b", 27, " "},
        {"extended key not in the set", "ABC", {{0, scan::kUp, 0}, {'a', 0, 0}}, "A", 97, "A"},
        {"one character: any key", "Q", {{'z', 0, 0}}, "Z", 122, "Z"},
        {"empty set: any key", "", {{'5', 0, 0}}, "5", 53, "5"},
        {"empty set, extended key: no echo", "", {{0, scan::kDown, 0}}, "_", 335, " "},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m;
        double at = 0.2;
        for (const Key& k : c.keys) m.t.key(k, at += 0.1);
        m.t.pc.locate(5, 10);
        KeyResult r{c.allowed, 0, 0, 0};
        m.lib.KEYFROM(r.key, r.code, r.upper, r.digit);
        EXPECT_EQ(r.key, c.text) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(m.at(5, 10, 1), c.echo) << c.what;
    }
}

TEST(YesNo, HandsBackAndEchoes) {
    struct Case {
        const char* what;
        // N on entry makes No the default and shows (y/N); Y or an empty text shows (Y/n). Enter
        // hands back an underscore, not the default's letter, so a caller has to apply the default
        // itself.
        std::string entry;
        Key key;
        std::string answer, prompt, echo;
    } cases[] = {
        {"y under default No", "N", {'y', 0, 0}, "Y", " (y/N)?   ", "Y"},
        {"n under default Yes", "", {'n', 0, 0}, "N", " (Y/n)?   ", "N"},
        {"Enter after a wait", "N", {13, 0, 0}, "_", " (y/N)?   ", " "},
        {"Esc", "Y", {27, 0, 0}, "\x1b", " (Y/n)?   ", " "},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m;
        m.t.key(c.key, 0.5);
        m.t.pc.locate(3, 1);
        std::string answer = c.entry;
        int16_t upper = 0, code = 0;
        m.lib.YESNO(answer, upper, code);
        EXPECT_EQ(answer, c.answer) << c.what;
        // Only the first 8 of the prompt's 10 columns are compared, because the answer is echoed
        // in column 9.
        EXPECT_EQ(m.at(3, 1, 8), c.prompt.substr(0, 8)) << c.what;
        EXPECT_EQ(m.at(3, 9, 1), c.echo) << c.what;  // the cursor sat two left of the end
        EXPECT_TRUE(m.t.pc.cursor().visible) << c.what;
    }
    // Other keys are ignored while the question waits.
    LibraryOnMachine m;
    m.t.type("x1y", 0.2);
    std::string answer = "N";
    int16_t upper = 0, code = 0;
    m.lib.YESNO(answer, upper, code);
    EXPECT_EQ(answer, "Y");
    EXPECT_EQ(code, 121);
}

TEST(Delay, WaitsOnTheTimerAndEndsAtMidnight) {
    struct Case {
        const char* what;
        int64_t start_us;  // time of day
        // The timer moves in hundredths, so 2555, which is 0.2555 s, ends at 0.26. At 86,399.9 s
        // the day has 0.1 s left, so a wait of 1 s ends there after 0.1 s.
        int64_t wait_raw;  // ten-thousandths of a second
        double elapsed_s;
    } cases[] = {
        {"one second", 43'200'000'000, 10000, 1.0},
        {"a quarter second", 43'200'000'000, 2500, 0.25},
        {"part of a hundredth rounds up to the timer's step", 43'200'000'000, 2555, 0.26},
        {"zero", 43'200'000'000, 0, 0},
        {"negative", 43'200'000'000, -10000, 0},
        {"across midnight ends at the wrap", 86'399'900'000, 10000, 0.1},
        {"from the last hundredth of the day", 86'399'990'000, 50000, 0.01},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m(LibraryVariant::kRollgrid, {}, c.start_us);
        Fixed seconds = Fixed::from_raw(c.wait_raw);
        m.lib.DELAY(seconds);
        EXPECT_NEAR(m.seconds(), c.elapsed_s, 1e-6) << c.what;
    }
}

TEST(Typematic, TakesTheFailurePath) {
    LibraryOnMachine m;
    m.t.push_now("abc");
    int16_t rate = 0x7f;
    m.lib.TYPEMATIC(rate);
    EXPECT_EQ(rate, 44);
    EXPECT_EQ(m.t.pc.keyboard().size(), 0u);  // the buffer was emptied first
    // The message may stand anywhere in row 24; only its presence is checked.
    EXPECT_NE(m.row(24).find("< Sorry!  Unable to use non-standard keyboard! >"),
              std::string::npos);
}

}  // namespace
}  // namespace gamepack
