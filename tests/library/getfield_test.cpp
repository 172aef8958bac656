// The field editor: typing in both modes, the cursor keys, deletion, refused keys,
// Enter and Esc, the field's defaults, and what stays on the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/library_fixture.h"

namespace gamepack {
namespace {

using testing::LibraryOnMachine;

// Drives the field editor with timed keystrokes on a simulated machine and checks the text,
// length, mode and position it hands back, its beeps and the screen. The editor returns only on a
// finishing key, so the whole key sequence is scheduled before the call and ends in Enter,
// Ctrl+Enter or Esc. Keys are timed to arrive after the start, because the editor throws away what
// was typed ahead. A character key carries a code and scan code 0, an extended key code 0 and a
// scan code.
constexpr uint16_t kCtrlHeld = kCtrl, kAltHeld = kAlt;

Key ch(char c, uint16_t shift = 0) {
    return Key{static_cast<uint8_t>(c), 0, shift};
}
Key ext(uint8_t scan, uint16_t shift = 0) {
    return Key{0, scan, shift};
}
const Key kEnter = ch('\r'), kEsc = ch(27), kBs = ch(8), kTab = ch(9);
const Key kIns = ext(scan::kIns), kDel = ext(scan::kDel), kHome = ext(scan::kHome),
          kEnd = ext(scan::kEnd), kLeft = ext(scan::kLeft), kRight = ext(scan::kRight);

std::vector<Key> typed(const std::string& s) {
    std::vector<Key> keys;
    for (char c : s) keys.push_back(ch(c));
    return keys;
}
// Takes the left list by value, so the append works on a copy; a table row can then read as typed
// text plus a finishing key.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FieldResult {
    std::string text;
    int16_t length, mode, position;
    int beeps;
};

FieldResult edit(LibraryOnMachine& m, std::string text, int16_t length, int16_t position,
                 const std::vector<Key>& keys) {
    double at = 0.2;
    // The step is added before scheduling, so keys arrive at 0.3, 0.4, 0.5 s and so on, in the
    // order given.
    for (const Key& k : keys) m.t.key(k, at += 0.1);
    // Mode enters as 5, which no row expects, so the 0 after Enter and the 27 after Esc must have
    // been written by the call.
    int16_t width = 80, mode = 5, row = 10, column = 20;
    float scheme = 3;
    m.lib.GETFIELD(width, text, length, mode, row, column, position, scheme);
    const auto tones = m.tones();
    return {text, length, mode, position,
            static_cast<int>(std::count(tones.begin(), tones.end(), 2000.0))};
}

TEST(GetField, EditingTable) {
    // Cells count from 1. In overwrite mode, End on hello puts the cursor on cell 6, two
    // Backspaces bring it to cell 4 and X replaces the second l, giving helXo. In insert mode, End
    // and Backspace on abcd remove d, then Left and Backspace remove b, giving ac.
    struct Case {
        const char* what;
        std::string text;
        // Position 0 starts on cell 1. Length 0 becomes the length of the text, but at least 1:
        // abc gives 3 cells, so End stops on cell 3 and d replaces c.
        int16_t length, position;
        std::vector<Key> keys;
        // Trailing blanks are dropped, but a gap the cursor jumped over is filled: Tab goes from
        // cell 1 to cell 6, so x comes back after five blanks.
        std::string out;
        int16_t mode, length_out;
        int beeps;
    } cases[] = {
        {"sixteenth key overwrites the last cell", "", 15, 0,
         typed("abcdefghijklmnop") + std::vector{kEnter}, "abcdefghijklmnp", 0, 15, 0},
        {"overwrite Backspace only moves",
         "hello",
         10,
         0,
         {kEnd, kBs, kBs, ch('X'), kEnter},
         "helXo",
         0,
         10,
         0},
        {"Esc hands back the typed text", "", 10, 0, typed("ab") + std::vector{kEsc}, "ab", 27, 10,
         0},
        {"Ctrl+Enter finishes", "", 10, 0, typed("q") + std::vector{ch(10)}, "q", 0, 10, 0},
        {"Ctrl+A with Ctrl held beeps, enters nothing",
         "",
         10,
         0,
         {ch(1, kCtrlHeld), kEnter},
         "",
         0,
         10,
         1},
        {"code 1 without Ctrl is a character", "", 10, 0, {ch(1), kEnter}, "\x01", 0, 10, 0},
        {"Alt with a control code beeps", "", 10, 0, {ch(5, kAltHeld), kEnter}, "", 0, 10, 1},
        {"always refused",
         "",
         10,
         0,
         {ch(7), ch(11), ch(12), ch(26), ch(28), ch(29), ch(30), ch(31), kEnter},
         "",
         0,
         10,
         8},
        {"over-long text, insert cuts it",
         "abcdefghij",
         5,
         0,
         {kIns, ch('X'), kEnter},
         "Xabcd",
         0,
         5,
         0},
        {"over-long text, overwrite keeps it",
         "abcdefghij",
         5,
         0,
         {ch('X'), kEnter},
         "Xbcdefghij",
         0,
         5,
         0},
        {"trailing blanks dropped", "", 10, 0, typed("ab  ") + std::vector{kEnter}, "ab", 0, 10, 0},
        {"length 0 takes the text's", "abc", 0, 0, {kEnd, ch('d'), kEnter}, "abd", 0, 3, 0},
        {"length 0 and no text: one cell", "", 0, 0, typed("xy") + std::vector{kEnter}, "y", 0, 1,
         0},
        {"start beyond the field goes on its last cell",
         "abc",
         5,
         9,
         {ch('Z'), kEnter},
         "abc Z",
         0,
         5,
         0},
        {"insert Backspace deletes left",
         "abcd",
         10,
         0,
         {kIns, kEnd, kBs, kLeft, kBs, kEnter},
         "ac",
         0,
         10,
         0},
        {"insert Backspace far right goes to the end",
         "ab",
         10,
         6,
         {kIns, kBs, ch('c'), kEnter},
         "abc",
         0,
         10,
         0},
        {"insert Backspace at 1 does nothing", "ab", 10, 0, {kIns, kBs, kEnter}, "ab", 0, 10, 0},
        {"overwrite Tab moves five", "", 12, 0, {kTab, ch('x'), kEnter}, "     x", 0, 12, 0},
        {"overwrite Tab stops at the field end",
         "",
         4,
         0,
         {kTab, ch('x'), kEnter},
         "   x",
         0,
         4,
         0},
        {"insert Tab is a character", "", 12, 0, {kIns, kTab, kEnter}, "\t", 0, 12, 0},
        {"Del at the cursor", "abc", 10, 0, {kDel, kEnter}, "bc", 0, 10, 0},
        {"Del after the text", "abc", 10, 0, {kEnd, kDel, kEnter}, "abc", 0, 10, 0},
        {"Right stops at the field end", "abc", 5, 0,
         std::vector(8, kRight) + std::vector{ch('x'), kEnter}, "abc x", 0, 5, 0},
        {"Left stops at 1, Home goes there",
         "abc",
         5,
         3,
         {kLeft, kLeft, kLeft, ch('1'), kEnd, kHome, ch('2'), kEnter},
         "2bc",
         0,
         5,
         0},
        {"Ins twice is overwrite again",
         "abc",
         5,
         0,
         {kIns, kIns, ch('x'), kEnter},
         "xbc",
         0,
         5,
         0},
        {"Up and Down ignored",
         "abc",
         5,
         0,
         {ext(scan::kUp), ext(scan::kDown), ch('x'), kEnter},
         "xbc",
         0,
         5,
         0},
        {"function key ignored", "abc", 5, 0, {ext(scan::kF1), kEnter}, "abc", 0, 5, 0},
        {"Ctrl+End outside Kravidon's library is ignored",
         "abcdef",
         10,
         3,
         {ext(scan::kCtrlEnd, kCtrlHeld), kEnter},
         "abcdef",
         0,
         10,
         0},
    };
    for (const auto& c : cases) {
        // A new machine for each row keeps the tones of one row out of the next row's count.
        LibraryOnMachine m;
        const FieldResult r = edit(m, c.text, c.length, c.position, c.keys);
        EXPECT_EQ(r.text, c.out) << c.what;
        EXPECT_EQ(r.mode, c.mode) << c.what;
        EXPECT_EQ(r.length, c.length_out) << c.what;
        EXPECT_EQ(r.position, 0) << c.what;
        EXPECT_EQ(r.beeps, c.beeps) << c.what;
    }
}

TEST(GetField, KravidonDeletesToTheEnd) {
    struct Case {
        Key key;
        std::string out;
    } cases[] = {{ext(scan::kCtrlEnd, kCtrlHeld), "ab"}, {ext(scan::kCtrlDel, kCtrlHeld), "ab"}};
    for (const auto& c : cases) {
        // Starting on cell 3 of abcdef, both keys remove c to f and keep ab. The table above sends
        // Ctrl+End to a machine built without this variant, and there the text stays whole.
        LibraryOnMachine m(LibraryVariant::kKravidon);
        const FieldResult r = edit(m, "abcdef", 10, 3, {c.key, kEnter});
        EXPECT_EQ(r.text, c.out);
        EXPECT_EQ(r.beeps, 0);
    }
}

TEST(GetField, BeepFollowsTheSharedSoundSetting) {
    LibraryOnMachine m;
    // Code 7 beeps in the table above, so the count of 0 here comes from this setting.
    m.lib.shared.SOUNDSETTING = 0;
    EXPECT_EQ(edit(m, "", 5, 0, {ch(7), kEnter}).beeps, 0);
}

TEST(GetField, FieldPictureCursorShapesAndTheFinalScreen) {
    LibraryOnMachine m;
    std::string during;
    Cursor overwrite_cursor, insert_cursor;
    // "a" at 0.3, "b" at 0.4, a look at 0.45, Ins at 0.6, a look at 0.65, Enter at 0.8.
    m.t.key(ch('a'), 0.3);
    m.t.key(ch('b'), 0.4);
    // The look has to be an event, because GETFIELD returns only after Enter, when the cursor is
    // already hidden. The lambda fills locals by reference, which is sound as long as the event
    // runs before this function ends.
    m.t.fe.schedule(testing::TestMachine::us(0.45), [&](Machine& pc) {
        // Six cells are read for a field of five, so the last one shows that the filler stops at
        // the field's edge.
        during = m.at(10, 20, 6);
        overwrite_cursor = pc.cursor();
    });
    m.t.key(kIns, 0.6);
    m.t.fe.schedule(testing::TestMachine::us(0.65),
                    [&](Machine& pc) { insert_cursor = pc.cursor(); });
    m.t.key(kEnter, 0.8);
    std::string text;
    int16_t width = 80, length = 5, mode = 0, row = 10, column = 20, position = 0;
    float scheme = 3;
    m.t.push_now("zz");  // typed ahead: thrown away when the editor starts
    m.lib.GETFIELD(width, text, length, mode, row, column, position, scheme);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(during, "ab" + std::string(3, '\xB0') + " ");
    EXPECT_EQ(overwrite_cursor.column, 22);
    EXPECT_TRUE(overwrite_cursor.visible);
    // The cursor's first line tells the modes apart: 1 in overwrite, 5 in insert.
    EXPECT_EQ(overwrite_cursor.start, 1);
    EXPECT_EQ(insert_cursor.start, 5);
    EXPECT_EQ(insert_cursor.stop, 7);
    // The field stays with its shaded filler; the colours are the scheme's.
    EXPECT_EQ(m.at(10, 20, 5), "ab" + std::string(3, '\xB0'));
    EXPECT_EQ(m.t.pc.cell(10, 20).fg, 0);
    EXPECT_EQ(m.t.pc.cell(10, 20).bg, 2);
    EXPECT_FALSE(m.t.pc.cursor().visible);
}

}  // namespace
}  // namespace gamepack
