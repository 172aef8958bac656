// The virtual PC's core: print semantics, modes and palette, keyboard buffer, the
// clock and the wait primitive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "console/colours.h"
#include "console/headless/headless_front_end.h"
#include "console/render.h"
#include "support/test_machine.h"

namespace gamepack {
namespace {

using testing::TestMachine;

// The string is exactly width() characters long, because cells are numbered from 1 and the
// trailing blanks are included: 80 characters normally and 40 after set_width(40). Comparisons
// must therefore take a substr or pass a full row.
std::string row_text(const Machine& pc, int row) {
    std::string s;
    for (int c = 1; c <= pc.width(); ++c) s += static_cast<char>(pc.cell(row, c).ch);
    return s;
}

TEST(Print, TextAdvancesAndLineEndsGoToColumnOne) {
    TestMachine t;
    t.pc.print("AB");
    EXPECT_EQ(t.pc.csrlin(), 1);
    EXPECT_EQ(t.pc.pos(), 3);
    t.pc.newline();
    EXPECT_EQ(t.pc.csrlin(), 2);
    EXPECT_EQ(t.pc.pos(), 1);
    // The third character shows that the line end only moved the cursor and wrote nothing into the
    // row it left.
    EXPECT_EQ(row_text(t.pc, 1).substr(0, 3), "AB ");
}

// Zones start at columns 1, 15, 29, 43, 57 and 71. A comma moves to the next start even from a
// start, so 15 goes to 29. From 71 the next start would be 85, past column 80, so the cursor goes
// to column 1 of the next row instead.
TEST(Print, CommaTabsToFourteenColumnZones) {
    TestMachine t;
    struct Case {
        int from, to_row, to_column;
    } cases[] = {{1, 1, 15}, {14, 1, 15}, {15, 1, 29}, {70, 1, 71}, {71, 2, 1}};
    for (const auto& c : cases) {
        t.pc.locate(1, c.from);
        t.pc.print_comma();
        EXPECT_EQ(t.pc.csrlin(), c.to_row) << "from column " << c.from;
        EXPECT_EQ(t.pc.pos(), c.to_column) << "from column " << c.from;
    }
}

TEST(Print, ARowFilledExactlyThenEndedTakesOneRow) {
    TestMachine t;
    t.pc.locate(3, 1);
    // The 80th character must not yet move the cursor to row 4 for good. If it did, the line end
    // that follows would move it once more, to row 5, and leave an empty row between full lines.
    t.pc.print_line(std::string(80, 'x'));
    EXPECT_EQ(t.pc.csrlin(), 4);
    EXPECT_EQ(t.pc.pos(), 1);
    // On 40 columns likewise.
    t.pc.set_width(40);
    // The text is expected in row 1 although the cursor stood in row 4, so this also relies on
    // set_width putting the cursor back at the top left.
    t.pc.print_line(std::string(40, 'y'));
    EXPECT_EQ(t.pc.csrlin(), 2);
    EXPECT_EQ(row_text(t.pc, 1), std::string(40, 'y'));
}

TEST(Print, TextLongerThanTheRowWrapsToTheNext) {
    TestMachine t;
    // From column 79 the row has space for "a" and "b" only. The "c" opens row 6, which leaves the
    // cursor at column 2 there.
    t.pc.locate(5, 79);
    t.pc.print("abc");
    EXPECT_EQ(t.pc.cell(5, 80).ch, 'b');
    EXPECT_EQ(t.pc.cell(6, 1).ch, 'c');
    EXPECT_EQ(t.pc.csrlin(), 6);
    EXPECT_EQ(t.pc.pos(), 2);
}

TEST(Print, RowTwentyFiveNeverScrollsWithoutALineEnd) {
    TestMachine t;
    t.pc.locate(1, 1);
    t.pc.print("top");
    t.pc.locate(25, 1);
    // Filling the last cell of the screen leaves the wrap pending. "top" still stands in row 1 and
    // the cursor still reports row 25.
    t.pc.print(std::string(80, 'z'));
    EXPECT_EQ(t.pc.cell(1, 1).ch, 't');
    EXPECT_EQ(t.pc.cell(25, 80).ch, 'z');
    EXPECT_EQ(t.pc.csrlin(), 25);
    // A line end there scrolls rows 1-25 up by one.
    t.pc.newline();
    // Row 1 now holds what was row 2, which was blank, so "top" is gone. The z's moved from row 25
    // to row 24, and the cursor stays on the newly blanked row 25.
    EXPECT_EQ(t.pc.cell(1, 1).ch, ' ');
    EXPECT_EQ(t.pc.cell(24, 1).ch, 'z');
    EXPECT_EQ(t.pc.cell(25, 1).ch, ' ');
    EXPECT_EQ(t.pc.csrlin(), 25);
}

TEST(Print, CellsTakeTheCurrentColoursAndClsBlanksInTheBackground) {
    TestMachine t;
    t.pc.color(14, 1);
    t.pc.print("Q");
    EXPECT_EQ(t.pc.cell(1, 1), (Cell{'Q', 14, 1}));
    // An omitted foreground keeps the one set before, so cls fills with 14 on 3. The cell checked
    // next, row 10 column 40, was never printed on and can have its colours only from cls.
    t.pc.color(std::nullopt, 3);
    t.pc.cls();
    EXPECT_EQ(t.pc.cell(10, 40), (Cell{' ', 14, 3}));
    EXPECT_EQ(t.pc.csrlin(), 1);
    EXPECT_EQ(t.pc.pos(), 1);
}

TEST(Print, LocateKeepsOmittedAndOutOfRangeValues) {
    TestMachine t;
    // The last three arguments hide the cursor and set its start and end lines. The later calls
    // leave them out, and the checks below show that visibility and start line survive those
    // calls.
    t.pc.locate(10, 20, 0, 1, 7);
    t.pc.locate(std::nullopt, 30);
    EXPECT_EQ(t.pc.csrlin(), 10);
    EXPECT_EQ(t.pc.pos(), 30);
    // Row 26 and column 81 are each one past the end. They are ignored, not clamped to 25 and 80,
    // so the cursor stays at 10, 30.
    t.pc.locate(26, 81);
    EXPECT_EQ(t.pc.csrlin(), 10);
    EXPECT_EQ(t.pc.pos(), 30);
    EXPECT_FALSE(t.pc.cursor().visible);
    EXPECT_EQ(t.pc.cursor().start, 1);
    t.pc.set_width(40);
    // The column limit follows the current width. Column 41 would be valid at 80 columns, but here
    // it is dropped and the column stays at the 1 that set_width left.
    t.pc.locate(1, 41);
    EXPECT_EQ(t.pc.pos(), 1);
}

TEST(Modes, PaletteReturnsToItsStartAtEveryModeOrWidthChange) {
    TestMachine t;
    // Each change of mode or width below is preceded by a new palette entry. Without one the
    // palette would already be at its default and the comparison would prove nothing.
    ASSERT_TRUE(t.pc.set_palette(8, 40));
    EXPECT_EQ(t.pc.palette()[8], 40);
    t.pc.set_width(40);
    EXPECT_EQ(t.pc.palette(), kDefaultPalette);
    ASSERT_TRUE(t.pc.set_palette(1, 9));
    ASSERT_TRUE(t.pc.set_screen(ScreenMode::kGraphics));
    EXPECT_EQ(t.pc.palette(), kDefaultPalette);
    EXPECT_EQ(t.pc.width(), 80);
    ASSERT_TRUE(t.pc.set_palette(2, 0));
    ASSERT_TRUE(t.pc.set_screen(ScreenMode::kText));
    EXPECT_EQ(t.pc.palette(), kDefaultPalette);
    // An EGA colour number has two bits for each primary. 20 is 010100 in binary: bit 2 gives red
    // its strong part, 0xAA, and bit 4 gives green its weak part, 0x55, which makes brown.
    EXPECT_EQ(ega_rgb(20), (Rgb{0xAA, 0x55, 0x00}));
}

TEST(Modes, ADisplayWithoutGraphicsOrPaletteRefuses) {
    TestMachine t(DisplayCaps{false, true, false});
    // A refusal is a false return that leaves the state as it was, so the mode and the palette are
    // checked after each refused call.
    EXPECT_FALSE(t.pc.set_screen(ScreenMode::kGraphics));
    EXPECT_EQ(t.pc.mode(), ScreenMode::kText);
    EXPECT_FALSE(t.pc.set_palette(1, 9));
    EXPECT_EQ(t.pc.palette(), kDefaultPalette);
}

TEST(Modes, TextInGraphicsModeIsRecordedPerCell) {
    TestMachine t;
    ASSERT_TRUE(t.pc.set_screen(ScreenMode::kGraphics));
    // A graphics cell on which nothing was printed reads as character 0, not as a space. A caller
    // can thus tell an untouched cell from a printed blank.
    EXPECT_EQ(t.pc.visible_text().at(1, 1), (Cell{0, 0, 0}));
    t.pc.locate(2, 3);
    t.pc.color(15, 0);
    t.pc.print("W");
    EXPECT_EQ(t.pc.visible_text().at(2, 3), (Cell{'W', 15, 0}));
}

// A front end that shows the picture as a window does: a redraw when the picture's
// count of changes moved since the last frame.
class FrameCounter : public testing::TestFrontEnd {
  public:
    FrameCounter() : TestFrontEnd(DisplayCaps{}) {}
    void pump(Machine& pc) override {
        TestFrontEnd::pump(pc);
        // Only inequality counts, so several changes between two pumps make one redraw, as they
        // would make one frame in a window. Changes the base class's pump brings about are
        // included, because it runs first.
        if (pc.picture_serial() != shown_) {
            shown_ = pc.picture_serial();
            ++redraws;
        }
    }
    int redraws = 0;

  private:
    // The largest 64-bit value stands for "nothing shown yet". It differs from the count of a
    // newly made machine, so the first pump counts as a redraw.
    uint64_t shown_ = ~uint64_t{0};
};

TEST(PictureChanges, EveryDrawingThroughAHeldScreenIsShownAndReadingIsNot) {
    FrameCounter fe;
    Machine pc(fe, Clock(true, 0, {}), Files(FilePlaces{}));
    ASSERT_TRUE(pc.set_screen(ScreenMode::kGraphics));
    GraphicsScreen& g = pc.graphics();  // held across frames, as a game holds it
    const PixelBlock block = g.get(0, 0, 7, 7);
    const std::vector<std::pair<const char*, std::function<void()>>> drawings = {
        {"pset", [&] { g.pset(1, 1, 4); }},
        {"line", [&] { g.line(0, 0, 20, 9, 2); }},
        {"box", [&] { g.box(5, 5, 30, 30, 3); }},
        {"fill_box", [&] { g.fill_box(40, 5, 60, 30, 5); }},
        {"circle", [&] { g.circle(100, 100, 20, 12); }},
        {"paint", [&] { g.paint(100, 100, 9, 12); }},
        {"put_xor", [&] { g.put_xor(200, 200, block); }},
        {"draw_char", [&] { g.draw_char(3, 3, 'A', 15, 1); }},
        {"clear", [&] { g.clear(0); }},
    };
    for (const auto& [name, draw] : drawings) {
        // This wait shows what is still pending, such as the mode change or the previous drawing,
        // before the count is taken. Otherwise that older change could pass for the one under
        // test.
        pc.wait_s(0.02);  // a frame
        const int before = fe.redraws;
        draw();
        pc.wait_s(0.02);  // the next frame shows it
        // Exactly one more is expected: a drawing must be noticed, and the later pumps of the same
        // wait must not count it again.
        EXPECT_EQ(fe.redraws, before + 1) << name;
    }
    pc.wait_s(0.02);
    const int before = fe.redraws;
    int sum = 0;
    for (int i = 0; i < 1000; ++i) {
        // Reads go through the held reference and through a fresh pc.graphics() call, since merely
        // fetching the writable screen must not count as a change. The remainders keep the
        // coordinates inside the 640 by 350 picture.
        sum += g.point(i % 640, i % 350) + pc.graphics().point(i % 7, i % 5);
        // Frames are pumped among the reads, ten times in the 1000 rounds, so that a read wrongly
        // counted as a change would show up as a redraw.
        if (i % 100 == 0) pc.wait_s(0.02);
    }
    const PixelBlock copy = g.get(0, 0, 63, 63);
    pc.wait_s(0.02);
    EXPECT_EQ(fe.redraws, before) << sum << copy.width;
}

// Where the picture changed: the box a change leaves covers every pixel it changed,
// and stays near it (a small drawing redraws a small part of a window), so that the
// picture before with that box redrawn is the picture after; reading changes nothing;
// the palette, a mode, a width or the page shown ask for everything.
TEST(PictureChanges, TheBoxCoversEveryPixelChangedAndReadingLeavesItEmpty) {
    TestMachine t;
    Machine& pc = t.pc;
    GraphicsScreen& g = pc.graphics();
    // Boxes are half open: right and bottom are one past the last pixel, so this one covers x 0 to
    // 639 and y 0 to 349.
    const Box whole{0, 0, 640, 350};
    struct Change {
        const char* name;
        std::function<void()> act;
        // Limits for text follow from the cell size, 8 by 14 pixels at 80 columns. "AB" at row 3,
        // column 10 starts at x = 9 * 8 = 72 and y = 2 * 14 = 28, and ends at 88 and 42. At 40
        // columns a cell is 16 wide, so column 3 covers x 32 to 48. An empty box here means that
        // the action must change nothing.
        Box within;  // the box must lie inside this
        bool everything = false;
    };
    // Run in turn on one machine: the text screen, then the graphics screen.
    const std::vector<Change> changes = {
        {"print", [&] { pc.locate(3, 10), pc.print("AB"); }, {72, 28, 88, 42}},
        {"print wrapping", [&] { pc.locate(5, 80), pc.print("XY"); }, {0, 56, 640, 84}},
        {"scroll", [&] { pc.locate(25, 1), pc.print("Z"), pc.newline(), pc.print("Q"); }, whole},
        {"locate shows no change", [&] { pc.locate(7, 7, 1, 0, 7); }, {}},
        {"palette", [&] { pc.set_palette(7, 4); }, whole, true},
        {"width", [&] { pc.set_width(40); }, whole, true},
        {"print at 40 columns", [&] { pc.locate(2, 3), pc.print("W"); }, {32, 14, 48, 28}},
        {"cls", [&] { pc.cls(); }, whole},
        {"page shown", [&] { pc.set_pages(0, 1); }, whole, true},
        {"graphics mode", [&] { pc.set_screen(ScreenMode::kGraphics); }, whole, true},
        {"pset", [&] { g.pset(5, 6, 4); }, {5, 6, 6, 7}},
        {"pset off the screen", [&] { g.pset(-3, 400, 4); }, {}},
        {"line", [&] { g.line(600, 10, 700, 30, 2); }, {600, 10, 640, 31}},
        {"box", [&] { g.box(20, 20, 60, 50, 3); }, {20, 20, 61, 51}},
        {"fill_box", [&] { g.fill_box(-5, 300, 30, 400, 5); }, {0, 300, 31, 350}},
        {"circle", [&] { g.circle(300, 100, 15, 12); }, {285, 89, 316, 112}},
        {"paint", [&] { g.paint(300, 100, 9, 12); }, {285, 89, 316, 112}},
        {"put_xor", [&] { g.put_xor(630, 340, g.get(20, 20, 40, 40)); }, {630, 340, 640, 350}},
        {"text on the graphics screen",
         [&] { pc.locate(25, 80), pc.print("g"); },
         {632, 336, 640, 350}},
        {"reading",
         [&] { (void)g.point(1, 1), (void)g.get(0, 0, 99, 99), (void)pc.cell(1, 1); },
         {}},
        {"clear", [&] { g.clear(1); }, whole},
    };
    std::vector<Rgb> before, after;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        render_picture(pc, before);
        // Taking the changes also clears them. Whatever earlier entries left is thrown away here,
        // so that the region taken after act() belongs to that action alone.
        pc.take_picture_changes();
        c.act();
        render_picture(pc, after);
        const PictureChanges got = pc.take_picture_changes();
        EXPECT_EQ(got.everything, c.everything);
        std::vector<Rgb> redrawn = before;
        // render_box draws from the machine's present state over the old picture. A changed pixel
        // outside the boxes would keep its old colour and make the two pictures differ.
        for (const Box& box : got.region) render_box(pc, redrawn, box);
        EXPECT_TRUE(redrawn == after);
        const Box b = got.region.bounds();
        // Where everything is asked for, the bounds must be the full picture and the pixel count
        // is skipped. Such a request is about what may have changed and need not alter a pixel.
        if (got.everything) {
            EXPECT_EQ(b, whole);
            continue;
        }
        EXPECT_TRUE(b.empty() || (b.left >= c.within.left && b.top >= c.within.top &&
                                  b.right <= c.within.right && b.bottom <= c.within.bottom))
            << b.left << "," << b.top << " to " << b.right << "," << b.bottom;
        long outside = 0, changed = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                const size_t i = static_cast<size_t>(y) * 640 + x;
                // Only pixels that differ are held against the region. A box may also cover
                // unchanged pixels, and the limit above keeps that surplus small.
                if (before[i] == after[i]) continue;
                ++changed;
                outside += !got.region.contains(x, y);
            }
        EXPECT_EQ(outside, 0) << "of " << changed << " pixels changed";
        // Each change here shows, except those that change nothing.
        EXPECT_EQ(changed > 0, !c.within.empty());
    }
}

// Changes far apart keep boxes of their own (a status line and a mark on a board are
// redrawn without what lies between), and however many there are, every pixel added
// stays covered by the few boxes kept.
TEST(PictureChanges, ChangesFarApartKeepTheirOwnBoxesAndAllStayCovered) {
    struct Case {
        const char* name;
        std::vector<Box> added;
        size_t boxes;
        long area;  // of the boxes together, at most
    };
    // Joining depends on distance. The second case has a gap of 4 columns and becomes one box of
    // 20 by 10, area 200. In the third the last box touches both earlier ones, so adding it must
    // merge all three into 50 by 10, area 500. The last case adds six boxes to force joins of
    // distant ones, so its area is bounded only by the whole picture.
    const std::vector<Case> cases = {
        {"two far apart", {{0, 0, 10, 10}, {600, 300, 640, 350}}, 2, 100 + 40 * 50},
        {"near ones join", {{0, 0, 10, 10}, {14, 0, 20, 10}}, 1, 200},
        {"a join that reaches a third", {{0, 0, 10, 10}, {40, 0, 50, 10}, {10, 0, 40, 10}}, 1, 500},
        {"more than are kept",
         {{0, 0, 5, 5},
          {100, 0, 105, 5},
          {200, 0, 205, 5},
          {300, 0, 305, 5},
          {0, 300, 5, 305},
          {600, 340, 640, 350}},
         Region::kMaxBoxes,
         640L * 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Region r;
        for (const Box& b : c.added) r.add(b);
        EXPECT_EQ(r.size(), c.boxes);
        long area = 0;
        for (const Box& b : r) area += b.area();
        EXPECT_LE(area, c.area);
        for (const Box& b : c.added)
            for (int y = b.top; y < b.bottom; ++y)
                for (int x = b.left; x < b.right; ++x)
                    ASSERT_TRUE(r.contains(x, y)) << x << "," << y;
    }
}

TEST(Input, OneDoorForKeysShiftPointerAndClose) {
    TestMachine t;
    t.pc.input(InputEvent::key_press(Key{'q', 0, 0}));
    t.pc.input(InputEvent::shift_state(kCtrl));
    EXPECT_EQ(t.pc.inkey(), "q");
    EXPECT_EQ(t.pc.shift_state(), 0);  // this front end's keys carry their own state

    // The pointer stays in the program's range; presses and releases are counted with
    // where they happened (driver functions 5 and 6), and each read clears its count.
    t.pc.mouse().installed = true;
    t.pc.mouse().buttons = 3;
    // The four values act as the driver's registers: ax picks the function going in, and results
    // come back in the same variables, so they are set again before a call that needs them.
    // Function 7 limits x to cx..dx, here 35 to 515, and function 8 limits y, here 20 to 272.
    int16_t ax = 7, bx = 0, cx = 35, dx = 515;
    t.pc.mouse_call(ax, bx, cx, dx);
    ax = 8, cx = 20, dx = 272;
    t.pc.mouse_call(ax, bx, cx, dx);
    // Two presses and two releases of the left button follow. The last press, at 200, 150, lies
    // inside the range. The last release, at 0, 349, lies outside it and is brought to 35, 272,
    // which is what functions 3 and 6 report.
    t.pc.input(InputEvent::pointer(600, 10, 1));
    t.pc.input(InputEvent::pointer(100, 100, 0));
    t.pc.input(InputEvent::pointer(200, 150, 1));
    t.pc.input(InputEvent::pointer(0, 349, 0));
    ax = 3;
    t.pc.mouse_call(ax, bx, cx, dx);
    EXPECT_EQ(std::make_tuple(bx, cx, dx), std::make_tuple(0, 35, 272));
    ax = 5, bx = 0;
    t.pc.mouse_call(ax, bx, cx, dx);
    EXPECT_EQ(std::make_tuple(ax, bx, cx, dx), std::make_tuple(0, 2, 200, 150));
    // The previous call put the button state into ax and the count 2 into bx, so both must be set
    // again. bx = 0 asks for the left button.
    ax = 5, bx = 0;
    t.pc.mouse_call(ax, bx, cx, dx);
    EXPECT_EQ(bx, 0);
    ax = 6, bx = 0;
    t.pc.mouse_call(ax, bx, cx, dx);
    EXPECT_EQ(std::make_tuple(bx, cx, dx), std::make_tuple(2, 35, 272));

    // A close request ends the program at the next pump, as its normal end.
    t.pc.input(InputEvent::close());
    try {
        // input() above only records the request. The exception leaves from here, where waiting
        // pumps the front end, so only this call needs the try block.
        t.pc.wait_s(1);
        ADD_FAILURE() << "the close did not end the program";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, ProgramExit::kNormal);
    }
}

TEST(Input, APauseThatFollowsTheHandEndsAtOnceOnAMoveOrAButton) {
    TestMachine t;
    t.mouse(100, 100, 0, 0.05);
    t.mouse(100, 100, 1, 0.5);  // a press, without a move
    t.mouse(100, 100, 0, 0.55);
    // A pause returns true when the mouse cut it short, with the clock at the moment of the event:
    // 0.05 s, then 0.5 s for the press, then 0.55 s for the release. The last pause starts at 0.55
    // s, meets no event and runs its full 0.15 s, to 0.70 s.
    EXPECT_TRUE(t.pc.wait_s_or_mouse(1.0));
    EXPECT_EQ(t.pc.now_us(), 50'000);
    EXPECT_TRUE(t.pc.wait_s_or_mouse(1.0));
    EXPECT_EQ(t.pc.now_us(), 500'000);
    EXPECT_TRUE(t.pc.wait_s_or_mouse(0.15));
    EXPECT_EQ(t.pc.now_us(), 550'000);
    EXPECT_FALSE(t.pc.wait_s_or_mouse(0.15));  // nothing more: the whole pause
    EXPECT_EQ(t.pc.now_us(), 700'000);
}

TEST(Keyboard, HoldsFifteenKeysAndDropsTheRest) {
    TestMachine t;
    t.push_now(std::string(20, 'k'));
    EXPECT_EQ(t.pc.keyboard().size(), Keyboard::kCapacity);
    // Reading until the first empty answer counts the keys that were kept. The five that did not
    // fit are lost, and do not turn up once reading makes space.
    int read = 0;
    while (!t.pc.inkey().empty()) ++read;
    EXPECT_EQ(read, 15);
}

TEST(Keyboard, ExtendedKeysReadAsZeroAndScanCode) {
    TestMachine t;
    t.pc.keyboard().push(Key{0, scan::kUp, 0});
    // The explicit length 2 is needed because the string begins with a zero byte and would
    // otherwise be taken as empty. 'H' is 0x48, the scan code of the up arrow.
    EXPECT_EQ(t.pc.inkey(), std::string("\0H", 2));
}

TEST(Keyboard, ShiftStateFollowsTheKeyLastTaken) {
    TestMachine t;
    t.pc.keyboard().push(Key{0, scan::kShiftTab, kLeftShift});
    t.pc.keyboard().push(Key{'a', 0, 0});
    // Keys that are merely waiting do not count. The state becomes left shift only when inkey
    // takes the first key, and returns to 0 with the unshifted 'a'.
    EXPECT_EQ(t.pc.shift_state(), 0);
    t.pc.inkey();
    EXPECT_EQ(t.pc.shift_state(), kLeftShift);
    t.pc.inkey();
    EXPECT_EQ(t.pc.shift_state(), 0);
}

TEST(Time, AnEmptyPollCostsOneMillisecondAndStopsAtTheNextEvent) {
    TestMachine t;
    t.key(Key{'x', 0, 0}, 0.0105);
    int polls = 0;
    std::string k;
    while ((k = t.pc.inkey()).empty()) ++polls;
    EXPECT_EQ(k, "x");
    // Ten empty polls bring the clock to 10 ms. The eleventh stops at the key's arrival, 10.5 ms,
    // instead of going on to 11 ms, and the next poll returns the key without moving the clock.
    EXPECT_EQ(polls, 11);
    EXPECT_EQ(t.pc.now_us(), 10'500);
}

TEST(Time, WaitsJumpAndDeliverEventsOnTheWay) {
    TestMachine t;
    t.type("ab", 0.5);
    t.pc.wait_s(2);
    EXPECT_EQ(t.pc.now_us(), 2'000'000);
    EXPECT_EQ(t.pc.keyboard().size(), 2u);
    // The timer counts seconds since midnight, while now_us counts from the start of the run. The
    // test machine starts at noon, so two seconds later the timer reads 43202.
    EXPECT_DOUBLE_EQ(t.pc.timer(), 12 * 3600 + 2);
}

TEST(Time, TheClockWrapsAtMidnightAndTheDateMovesOn) {
    // The start is given in microseconds after midnight, 23:59:59.9. The LL suffix makes the whole
    // product 64 bits wide, since the result is far beyond what 32 bits hold.
    TestMachine t(DisplayCaps{}, (23LL * 3600 + 59 * 60 + 59) * 1'000'000 + 900'000,
                  CivilDate{1999, 12, 31});
    EXPECT_EQ(t.pc.time(), "23:59:59");
    EXPECT_EQ(t.pc.date(), "12-31-1999");
    EXPECT_DOUBLE_EQ(t.pc.timer(), 86399.9);
    t.pc.wait_s(0.2);
    EXPECT_EQ(t.pc.time(), "00:00:00");
    EXPECT_EQ(t.pc.date(), "01-01-2000");
    EXPECT_NEAR(t.pc.timer(), 0.1, 1e-9);
}

TEST(Time, CivilDaysRoundTrip) {
    // Steps of 37 days land on varying days of the month, from before 1970, where day numbers are
    // negative, to beyond 2020.
    for (int64_t d = -800; d < 20000; d += 37) EXPECT_EQ(days_from_civil(civil_from_days(d)), d);
    // Day 0 is 1 January 1970. The two years before it have 366 and 365 days, because 1968 is a
    // leap year, which gives -731.
    EXPECT_EQ(days_from_civil(CivilDate{1968, 1, 1}), -731);
    EXPECT_EQ((civil_from_days(days_from_civil(CivilDate{1992, 2, 28}) + 1)),
              (CivilDate{1992, 2, 29}));
}

TEST(Random, IsUniformOnTheUnitIntervalAndRepeatsForASeed) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double x = a.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        // b is drawn once for each draw of a, so the two sequences are compared step by step over
        // 10000 numbers and not only at their start.
        ASSERT_EQ(x, b.next());
        sum += x;
    }
    // The mean of 10000 uniform numbers has a standard error of about 0.003, so a tolerance of
    // 0.02 leaves ample margin. The fixed seed makes the outcome the same on each run.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    Random c;
    c.seed(43);
    // a has already moved on by 10000 numbers. Seeding it again makes the comparison one between
    // the first numbers of seeds 42 and 43.
    a.seed(42);
    EXPECT_NE(a.next(), c.next());
}

}  // namespace
}  // namespace gamepack

namespace gamepack {
namespace {

TEST(MouseDriver, ARangeSetLaterBringsThePointerIntoIt) {
    testing::TestMachine t;
    t.pc.mouse().installed = true;
    t.pc.mouse().buttons = 3;
    // Function 4 places the pointer at 600, 300 before any range is set. Functions 7 and 8 then
    // shrink the range to 0..319 and 10..199, and the pointer must move to the nearest edge
    // without waiting for a mouse event.
    int16_t ax = 4, bx = 0, cx = 600, dx = 300;
    t.pc.mouse_call(ax, bx, cx, dx);
    ax = 7, cx = 0, dx = 319;
    t.pc.mouse_call(ax, bx, cx, dx);
    ax = 8, cx = 10, dx = 199;
    t.pc.mouse_call(ax, bx, cx, dx);
    ax = 3;
    t.pc.mouse_call(ax, bx, cx, dx);
    EXPECT_EQ(cx, 319);
    EXPECT_EQ(dx, 199);
}

// A replayed mouse reading that is not the one the program asks for is named with what
// differs: the function, or the button a press or release count is asked for.
TEST(Replay, AMouseReadingOtherThanTheOneAskedForNamesWhatDiffers) {
    const std::string header =
        "# gamepack recording 1\n# program t\n# version 1\n# clock 12:00:00.000000\n"
        "# date 01-01-1990\n# display palette=1 colour=1 graphics=1\n# mouse 3\n";
    const struct {
        // The first two numbers after "m" are the function and the button. A message names the
        // button for functions 5 and 6, which count per button, and leaves it out for function 3,
        // which reads them all together.
        std::string recorded;
        int16_t function, button;
        std::string message;
    } cases[] = {
        {"m 5 1 0 0 0 0", 5, 0,
         "replay: event 1 is a reading of mouse function 5 for button 1, but the program asks "
         "for mouse function 5 for button 0"},
        {"m 3 0 0 0 0 0", 6, 2,
         "replay: event 1 is a reading of mouse function 3, but the program asks for mouse "
         "function 6 for button 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto tape = Tape::parse(header + c.recorded + "\n", error);
        ASSERT_TRUE(tape) << error;
        HarnessSettings settings;
        settings.replay = std::make_shared<const Tape>(*tape);
        HeadlessFrontEnd front_end(settings);
        Machine pc(front_end, Clock(true, 0, {1990, 1, 1}), Files{});
        pc.replay_from(*tape, 0);
        int16_t ax = c.function, bx = c.button, cx = 0, dx = 0;
        try {
            // The recorded reading is compared with the request before it is used. A mismatch ends
            // the program with an internal-error status and the message in its report, so a normal
            // return from this call is a failure.
            pc.mouse_call(ax, bx, cx, dx);
            ADD_FAILURE() << c.recorded << " was taken";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.status, ProgramExit::kInternal);
            EXPECT_EQ(e.report, c.message);
        }
    }
}

}  // namespace
}  // namespace gamepack
