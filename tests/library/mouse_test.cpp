// The mouse interface: the once-per-run driver check, show and hide, range and
// position, and the button reports of both library variants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/library_fixture.h"

namespace gamepack {
namespace {

using testing::LibraryOnMachine;

TEST(MouseInit, ChecksTheDriverOncePerRun) {
    // No driver: the flag becomes 0 and no reset follows, now or later.
    LibraryOnMachine none;
    int16_t present = 5;
    none.lib.MOUSEINIT(present);
    EXPECT_EQ(present, 0);
    none.t.pc.mouse().installed = true;
    none.t.pc.mouse().buttons = 2;
    none.t.pc.mouse().min_x = 10;
    none.lib.MOUSEINIT(present);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(none.t.pc.mouse().min_x, 10);  // never reset

    // A driver: the flag is its number of buttons, and every later call resets it.
    LibraryOnMachine m;
    m.t.pc.mouse().installed = true;
    m.t.pc.mouse().buttons = 3;
    m.t.pc.mouse().min_x = 10;
    m.lib.MOUSEINIT(m.lib.shared.MOUSEPRESENT);
    EXPECT_EQ(m.lib.shared.MOUSEPRESENT, 3);
    EXPECT_EQ(m.t.pc.mouse().min_x, 0);
    m.t.pc.mouse().min_x = 10;
    m.t.pc.mouse().buttons = 2;
    m.lib.MOUSEINIT(m.lib.shared.MOUSEPRESENT);
    EXPECT_EQ(m.lib.shared.MOUSEPRESENT, 3);
    EXPECT_EQ(m.t.pc.mouse().min_x, 0);
}

TEST(MouseShowHide, FollowTheSharedFlags) {
    LibraryOnMachine m;
    m.t.pc.mouse().installed = true;
    m.lib.MOUSESHOW();  // no mouse present yet: inert
    EXPECT_EQ(m.lib.shared.MOUSESHOWN, 0);
    EXPECT_FALSE(m.t.pc.mouse().shown);

    m.lib.shared.MOUSEPRESENT = 3;
    m.lib.MOUSESHOW();
    EXPECT_EQ(m.lib.shared.MOUSESHOWN, 1);
    EXPECT_TRUE(m.t.pc.mouse().shown);
    m.lib.MOUSEHIDE();
    EXPECT_EQ(m.lib.shared.MOUSESHOWN, 0);
    EXPECT_FALSE(m.t.pc.mouse().shown);
    // A second hide does not reach the driver.
    m.t.pc.mouse().shown = true;
    m.lib.MOUSEHIDE();
    EXPECT_TRUE(m.t.pc.mouse().shown);
    // Nor does a second show.
    m.lib.MOUSESHOW();
    m.t.pc.mouse().shown = false;
    m.lib.MOUSESHOW();
    EXPECT_FALSE(m.t.pc.mouse().shown);
}

TEST(MouseLimits, RangeMoveAndPosition) {
    LibraryOnMachine m;
    m.t.pc.mouse().installed = true;
    int16_t top = 20, left = 35, bottom = 300, right = 515;
    m.lib.MOUSELIMITS(top, left, bottom, right);
    EXPECT_EQ(m.t.pc.mouse().min_x, 35);
    EXPECT_EQ(m.t.pc.mouse().max_x, 515);
    EXPECT_EQ(m.t.pc.mouse().min_y, 20);
    EXPECT_EQ(m.t.pc.mouse().max_y, 300);
    int16_t x = 600, y = 50;
    m.lib.MOUSEMOVE(x, y);
    int16_t h = 0, v = 0;
    m.lib.MOUSEPOS(h, v);
    EXPECT_EQ(h, 515);
    EXPECT_EQ(v, 50);
}

struct Buttons {
    int16_t left, middle, right, state;
    bool operator==(const Buttons&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Buttons& b) {
    return o << b.left << b.middle << b.right << " state " << b.state;
}

TEST(MouseButtons, RollgridVariantReportsEdgesPerButton) {
    LibraryOnMachine m(LibraryVariant::kRollgrid);
    m.t.pc.mouse().installed = true;
    struct Step {
        int bits;
        Buttons want;
    } steps[] = {
        {1, {1, 0, 0, 1}}, {1, {0, 0, 0, 1}}, {3, {0, 0, 1, 3}},
        {7, {0, 1, 0, 7}}, {0, {0, 0, 0, 0}}, {5, {1, 1, 0, 5}},
    };
    for (const auto& s : steps) {
        m.t.pc.mouse().button_bits = s.bits;
        Buttons b{};
        m.lib.MOUSEBUTTONS(b.left, b.middle, b.right, b.state);
        EXPECT_EQ(b, s.want) << "bits " << s.bits;
    }
}

TEST(MouseButtons, KravidonVariantReportsEachPressOnceAsAChord) {
    LibraryOnMachine m(LibraryVariant::kKravidon);
    m.t.pc.mouse().installed = true;
    auto read = [&] {
        Buttons b{};
        m.lib.MOUSEBUTTONS(b.left, b.middle, b.right, b.state);
        return b;
    };
    // Held from the start: not armed, nothing reported until all buttons are up.
    m.t.pc.mouse().button_bits = 1;
    EXPECT_EQ(read(), (Buttons{0, 0, 0, 0}));
    m.t.pc.mouse().button_bits = 0;
    EXPECT_EQ(read(), (Buttons{0, 0, 0, 0}));
    // Left, then right joins while the chord is read.
    m.t.mouse(0, 0, 1, 1.0);
    m.t.mouse(0, 0, 3, 1.003);
    m.t.pc.wait_s(1.0);
    EXPECT_EQ(read(), (Buttons{1, 0, 1, 3}));
    EXPECT_EQ(read(), (Buttons{0, 0, 0, 0}));  // still held
    m.t.pc.mouse().button_bits = 0;
    read();
    m.t.pc.mouse().button_bits = 4;
    EXPECT_EQ(read(), (Buttons{0, 1, 0, 4}));
}

// What the hand did between two polls of the mouse, and what the second poll reports
// (a GETKEY key: the code, the text and the place of the press).
TEST(MouseButtons, KravidonVariantReportsAPressThatCameAndWentBetweenTwoPolls) {
    struct Hand {
        int x, y, bits;
    };
    struct Case {
        const char* what;
        int held_before;  // buttons held at the first poll (reported there)
        std::vector<Hand> between;
        int16_t code;  // of the second poll's key, 0 none
        char text;
        int16_t x, y;  // where its button went down
    } cases[] = {
        {"a click", 0, {{100, 50, 1}, {100, 50, 0}}, keycode::kEnter, 'Y', 100, 50},
        {"a right click, then the pointer moves on",
         0,
         {{120, 60, 2}, {120, 60, 0}, {300, 200, 0}},
         keycode::kSpace,
         'N',
         120,
         60},
        {"both buttons, one after the other",
         0,
         {{80, 40, 1}, {80, 40, 3}, {80, 40, 2}, {80, 40, 0}},
         keycode::kEsc,
         27,
         80,
         40},
        {"released and pressed again", 1, {{10, 10, 0}, {30, 20, 1}}, keycode::kEnter, 'Y', 30, 20},
        {"still held since the first poll", 1, {{50, 50, 1}}, 0, 0, 0, 0},
        {"a move alone", 0, {{60, 60, 0}}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryOnMachine m(LibraryVariant::kKravidon);
        m.t.pc.mouse().installed = true;
        m.lib.shared.MOUSEPRESENT = 3;
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        m.lib.GETKEY(key, code, upper, digit);  // arms
        if (c.held_before != 0) {
            m.t.pc.input(InputEvent::pointer(10, 10, c.held_before));
            m.lib.GETKEY(key, code, upper, digit);
            EXPECT_NE(code, 0);
        }
        for (const Hand& h : c.between) m.t.pc.input(InputEvent::pointer(h.x, h.y, h.bits));
        m.lib.GETKEY(key, code, upper, digit);
        EXPECT_EQ(code, c.code);
        if (c.code == 0) continue;
        EXPECT_EQ(key, std::string(1, c.text));
        EXPECT_TRUE(m.lib.last_key_clicked);
        EXPECT_EQ(m.lib.click_place.x, c.x);
        EXPECT_EQ(m.lib.click_place.y, c.y);
        // Reported once; a key after it is no click.
        m.lib.GETKEY(key, code, upper, digit);
        EXPECT_EQ(code, 0);
        m.t.push_now("a");
        m.lib.GETKEY(key, code, upper, digit);
        EXPECT_FALSE(m.lib.last_key_clicked);
    }
}

}  // namespace
}  // namespace gamepack
