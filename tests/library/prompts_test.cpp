// The one-line bars: press a key (or exit), the selection prompt, the flashing
// message, and the row blankers.
#include <gtest/gtest.h>

#include "support/library_fixture.h"

namespace gamepack {
namespace {

using testing::LibraryOnMachine;

TEST(PressKey, BarColumnsOnFortyAndEightyColumns) {
    struct Case {
        bool exit_bar;
        int16_t width;
        int column;
        std::string text;
    } cases[] = {
        {false, 80, 24, " < Press any <KEY> to continue > "},
        {false, 40, 4, " < Press any <KEY> to continue > "},
        {true, 80, 20, " <Press any <KEY> to continue or e<X>it> "},
        {true, 40, 1, "<Press any <KEY> to continue or e<X>it> "},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m;
        if (c.width == 40) m.t.pc.set_width(40);
        m.t.pc.locate(3, 7);
        std::string seen, key;
        // Look at the bar while the key is awaited.
        m.t.fe.schedule(testing::TestMachine::us(0.5), [&](Machine&) { seen = m.row(20); });
        m.t.key(Key{'x', 0, 0}, 1.0);
        int16_t row = 20, width = c.width;
        if (c.exit_bar)
            m.lib.PRESSKEYX(key, row, width);
        else
            m.lib.PRESSKEY(key, row, width);
        EXPECT_EQ(seen.substr(c.column - 1, c.text.size()), c.text) << c.width << c.exit_bar;
        EXPECT_EQ(seen.find_first_not_of(' '), c.text.find_first_not_of(' ') + c.column - 1);
        EXPECT_EQ(key, c.exit_bar ? "X" : "x");
        EXPECT_EQ(m.row(20), std::string(c.width, ' '));  // the bar is cleared
        EXPECT_EQ(m.t.pc.cursor().row, 3);
        EXPECT_EQ(m.t.pc.cursor().column, 7);
        EXPECT_FALSE(m.t.pc.cursor().visible);
    }
    // On 40 columns the exit bar fills the row exactly and nothing scrolls on row 25.
    LibraryOnMachine m;
    m.t.pc.set_width(40);
    m.t.pc.locate(1, 1);
    m.t.pc.print("top");
    m.t.key(Key{'q', 0, 0}, 0.2);
    std::string key;
    int16_t row = 25, width = 40;
    m.lib.PRESSKEYX(key, row, width);
    EXPECT_EQ(m.at(1, 1, 3), "top");
}

TEST(SelPrompt, CutsCentresAndResetsThePrompt) {
    struct Case {
        const char* what;
        int16_t width;
        std::string prompt;
        int column;  // of the leading blank
        std::string shown;
        int cursor_column;
    } cases[] = {
        {"default prompt on 80", 80, "", 26, "Press <KEY> for selection:", 54},
        {"100 characters on 80 columns", 80, std::string(100, 'p'), 1, std::string(76, 'p'), 78},
        {"even split on 40", 40, "Pick", 17, "Pick", 23},
        // (40 - 5 - 2) / 2 = 16.5 goes to 16
        {"half goes to even", 40, "Pick!", 16, "Pick!", 23},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m;
        if (c.width == 40) m.t.pc.set_width(40);
        int16_t width = c.width, row = 22;
        std::string prompt = c.prompt;
        float scheme = 2;
        m.lib.SELPROMPT(width, row, prompt, scheme);
        EXPECT_EQ(m.at(22, c.column, c.shown.size() + 1), " " + c.shown) << c.what;
        EXPECT_EQ(m.t.pc.cursor().column, c.cursor_column) << c.what;
        EXPECT_TRUE(m.t.pc.cursor().visible) << c.what;
        EXPECT_EQ(m.t.pc.cursor().start, 5);
        EXPECT_EQ(prompt, "") << c.what;
        // The prompt is in the scheme's colours, the rest of the row in scheme 10.
        EXPECT_EQ(m.t.pc.cell(22, c.column + 1).bg, 3) << c.what;
    }
}

TEST(FlashMsg, FourCyclesWithoutAKeyAndTheMessageStays) {
    LibraryOnMachine m;
    int16_t width = 0, row = 24, upper = 0;
    std::string message = "< Watch out! >";
    float sound = 0, scheme = 5;
    int shown = 0, erased = 0;
    bool was_shown = false;
    // Sample the row every 10 ms of virtual time.
    for (int ms = 1; ms < 5000; ms += 10) {
        m.t.fe.schedule(ms * 1000LL, [&](Machine&) {
            const bool now = m.row(24).find("Watch out") != std::string::npos;
            if (now && !was_shown) ++shown;
            if (!now && was_shown) ++erased;
            was_shown = now;
        });
    }
    m.lib.FLASHMSG(width, message, row, upper, sound, scheme);
    if (m.row(24).find("Watch out") != std::string::npos && !was_shown) ++shown;
    EXPECT_EQ(width, 80);
    EXPECT_EQ(upper, 95);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(erased, 3);
    // Three rounds of 0.75 s shown and 0.1 s blank; no alarm at sound 0.
    EXPECT_NEAR(m.seconds(), 3 * 0.85, 0.01);
    // Centred: (80 - 14) / 2 = 33 is the leading blank's column.
    EXPECT_EQ(m.at(24, 33, 16), " < Watch out! > ");
}

TEST(FlashMsg, AKeyEndsTheCyclesAndLongMessagesAreCut) {
    LibraryOnMachine m;
    m.t.pc.set_width(40);
    m.t.key(Key{'k', 0, 0}, 1.0);
    int16_t width = 40, row = 2, upper = 0;
    std::string message(60, 'm');
    float sound = 2, scheme = 5;
    m.lib.FLASHMSG(width, message, row, upper, sound, scheme);
    EXPECT_EQ(message.size(), 38u);
    EXPECT_EQ(upper, 75);
    EXPECT_EQ(m.at(2, 2, 38), message);
    // Two alarms of 0.44 s and a flash: the key at 1 s was seen by the second poll.
    EXPECT_LT(m.seconds(), 2.5);
    EXPECT_EQ(m.tones().size(), 2 * 5u);
}

TEST(ClearRows, BlankRowsInTheScheme) {
    LibraryOnMachine m;
    for (int r = 1; r <= 25; ++r) {
        m.t.pc.locate(r, 1);
        m.t.pc.print(std::string(80, '#'));
    }
    m.t.pc.locate(10, 30);
    int16_t width = 80, top = 3, bottom = 5;
    float scheme = 7;
    m.lib.CLEARROWSKEEP(width, top, bottom, scheme);
    EXPECT_EQ(m.row(3), std::string(80, ' '));
    EXPECT_EQ(m.row(5), std::string(80, ' '));
    EXPECT_EQ(m.row(6), std::string(80, '#'));
    EXPECT_EQ(m.t.pc.cell(4, 1).fg, 14);
    EXPECT_EQ(m.t.pc.cell(4, 1).bg, 1);
    EXPECT_EQ(m.t.pc.cursor().row, 10);
    EXPECT_FALSE(m.t.pc.cursor().visible);

    top = 24, bottom = 25;
    m.lib.CLEARROWS(width, top, bottom, scheme);
    EXPECT_EQ(m.row(25), std::string(80, ' '));
    EXPECT_EQ(m.row(1), std::string(80, '#'));  // nothing scrolled
    EXPECT_EQ(m.t.pc.cursor().row, 24);
    EXPECT_EQ(m.t.pc.cursor().column, 1);
    EXPECT_TRUE(m.t.pc.cursor().visible);

    // Blanking to a column: only when it lies right of the cursor.
    m.t.pc.locate(6, 70);
    int16_t last = 75;
    m.lib.CLEARTOCOL(last, scheme);
    EXPECT_EQ(m.at(6, 69, 8), "#      #");
    EXPECT_EQ(m.t.pc.cursor().column, 70);
    last = 70;
    m.lib.CLEARTOCOL(last, scheme);
    EXPECT_EQ(m.at(6, 76, 1), "#");
}

}  // namespace
}  // namespace gamepack
