// The pack's menu as a player works it: its keys and clicks, the moment its rewind
// shows, and what it draws; and how the machine shows it over the program's picture.
#include "console/menu/pack_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colours.h"
#include "console/cp437.h"
#include "console/headless/screen_dump.h"
#include "console/key_codes.h"
#include "console/render.h"
#include "support/test_machine.h"

namespace gamepack {
namespace {

using Kind = MenuAction::Kind;
using testing::TestMachine;

// PackMenu is driven here as a plain object: a key or click goes in, and a MenuAction comes back
// saying what is asked, while the menu itself changes just its page, chosen item and shown moment.
// What it draws is read from its Overlay as rows of text, so a test can look up a label and click
// where it stands. The later tests put an Overlay on a TestMachine and follow input, pump, picture
// and dump while it is shown. There the menu must keep its keys from the program and leave the
// program's screen unchanged once taken off. Moments are in microseconds, written as seconds times
// kSecond.
constexpr int64_t kSecond = 1'000'000;

// A character key carries its code in the first field and no scan code. The cast is needed because
// braces refuse the narrowing from a signed char.
Key ch(char c) {
    return Key{static_cast<uint8_t>(c), 0, 0};
}
// The reverse of ch(): a zero character with the scan code in the second field, as the arrows and
// function keys arrive.
Key ext(uint8_t scan_code) {
    return Key{0, scan_code, 0};
}

// The text of an overlay's row, blanks where it is clear.
std::string row_text(const Overlay& o, int row) {
    // Columns count from 1, so column c lands at index c - 1. Clear cells must still add a blank,
    // or the text after a gap would shift left and find() would give wrong columns.
    std::string s;
    for (int c = 1; c <= Overlay::kColumns; ++c) s += o.covers(row, c) ? o.at(row, c).ch : ' ';
    return s;
}

// The row and column where `cp437_text` shows on the overlay; 0, 0 when it does not.
std::pair<int, int> find(const Overlay& o, const std::string& cp437_text) {
    // Rows are searched from the top and each one on its own, so the first match wins and text
    // never matches across a row's end. A label that begins another label therefore needs
    // something more to tell them apart.
    for (int row = 1; row <= Overlay::kRows; ++row) {
        const size_t at = row_text(o, row).find(cp437_text);
        if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
    }
    // Cells count from 1, so 0, 0 can't be mistaken for a place on the overlay. Callers test the
    // row alone.
    return {0, 0};
}

// Each case opens at 95 s with no last game to offer. A step of the rewind is 10 s, so Left, Left,
// Right goes 95, 85, 75, 85. An empty action in the table means that the last key asks nothing of
// the caller, though it may have changed the page.
TEST(PackMenu, KeysFromTheMainPage) {
    const struct Case {
        const char* what;
        std::vector<Key> keys;
        MenuAction last;  // what the last key asks
        PackMenu::Page page;
        int64_t shown_s;
    } cases[] = {
        {"F11 closes", {ext(scan::kF11)}, {Kind::kClose}, PackMenu::Page::kMain, 95},
        {"Esc closes", {ch(27)}, {Kind::kClose}, PackMenu::Page::kMain, 95},
        {"Esc closes a slot list too",
         {ch('S'), ch(27)},
         {Kind::kClose},
         PackMenu::Page::kSave,
         95},
        {"Enter on Continue, not rewound, closes",
         {ch(13)},
         {Kind::kClose},
         PackMenu::Page::kMain,
         95},
        {"Left shows 10 s back", {ext(scan::kLeft)}, {Kind::kShow}, PackMenu::Page::kMain, 85},
        {"Left, Left, Right",
         {ext(scan::kLeft), ext(scan::kLeft), ext(scan::kRight)},
         {Kind::kShow},
         PackMenu::Page::kMain,
         85},
        {"Right never passes the opening", {ext(scan::kRight)}, {}, PackMenu::Page::kMain, 95},
        {"Enter after Left continues from there",
         {ext(scan::kLeft), ch(13)},
         {Kind::kContinueFrom},
         PackMenu::Page::kMain,
         85},
        {"C is Continue",
         {ext(scan::kLeft), ch('c')},
         {Kind::kContinueFrom},
         PackMenu::Page::kMain,
         85},
        {"F11 after Left still closes",
         {ext(scan::kLeft), ext(scan::kF11)},
         {Kind::kClose},
         PackMenu::Page::kMain,
         85},
        {"S then a digit saves", {ch('S'), ch('3')}, {Kind::kSave, 3}, PackMenu::Page::kSave, 95},
        {"l then a digit loads", {ch('l'), ch('9')}, {Kind::kLoad, 9}, PackMenu::Page::kLoad, 95},
        {"a digit on the main page does nothing", {ch('3')}, {}, PackMenu::Page::kMain, 95},
        {"0 is no slot", {ch('S'), ch('0')}, {}, PackMenu::Page::kSave, 95},
        {"Backspace returns from a slot list", {ch('L'), ch(8)}, {}, PackMenu::Page::kMain, 95},
        {"S then L switches lists",
         {ch('S'), ch('L'), ch('1')},
         {Kind::kLoad, 1},
         PackMenu::Page::kLoad,
         95},
        {"Enter on a slot list takes the chosen slot",
         {ch('S'), ext(scan::kDown), ch(13)},
         {Kind::kSave, 2},
         PackMenu::Page::kSave,
         95},
        {"Up from slot 1 goes round to 9",
         {ch('L'), ext(scan::kUp), ch(13)},
         {Kind::kLoad, 9},
         PackMenu::Page::kLoad,
         95},
        {"Q quits", {ch('q')}, {Kind::kQuit}, PackMenu::Page::kMain, 95},
        {"Down to Save, Enter opens its list",
         {ext(scan::kDown), ch(13)},
         {},
         PackMenu::Page::kSave,
         95},
        {"Up from Continue goes round to Quit",
         {ext(scan::kUp), ch(13)},
         {Kind::kQuit},
         PackMenu::Page::kMain,
         95},
        {"Enter on Rewind steps back",
         {ext(scan::kDown), ext(scan::kDown), ext(scan::kDown), ch(13)},
         {Kind::kShow},
         PackMenu::Page::kMain,
         85},
        {"the program reads F1 to F10, the menu ignores them",
         {ext(scan::kF1)},
         {},
         PackMenu::Page::kMain,
         95},
    };
    // A fresh menu for each case, since page, chosen item and shown moment carry over from key to
    // key.
    for (const Case& c : cases) {
        PackMenu menu("Rollgrid", 95 * kSecond, false, false);
        MenuAction last;
        // Just the last key's answer is kept; the effect of the earlier keys shows in the page and
        // moment checked below.
        for (const Key& k : c.keys) last = menu.key(k);
        EXPECT_EQ(last, c.last) << c.what;
        EXPECT_EQ(menu.page(), c.page) << c.what;
        EXPECT_EQ(menu.shown_us(), c.shown_s * kSecond) << c.what;
    }
}

// The opening at 15 s is no multiple of the step, which brings out the short step at the start:
// 15, 5, then 0 and not -5.
TEST(PackMenu, RewindStopsAtTheProgramsStart) {
    PackMenu menu("Kravidon", 15 * kSecond, false, false);
    EXPECT_EQ(menu.key(ext(scan::kLeft)).kind, Kind::kShow);
    EXPECT_EQ(menu.shown_us(), 5 * kSecond);
    EXPECT_EQ(menu.key(ext(scan::kLeft)).kind, Kind::kShow);
    EXPECT_EQ(menu.shown_us(), 0);
    // At 0 there is nothing further back, so the key asks for nothing instead of showing the same
    // moment again.
    EXPECT_EQ(menu.key(ext(scan::kLeft)).kind, Kind::kNone);
    EXPECT_EQ(menu.shown_us(), 0);
    // Forward again by the same steps, to the opening and no further.
    EXPECT_EQ(menu.key(ext(scan::kRight)).kind, Kind::kShow);
    // Forward from 0 lands on 5, not 10: the stops are counted back from the opening, so both
    // directions meet the same moments.
    EXPECT_EQ(menu.shown_us(), 5 * kSecond);
    EXPECT_EQ(menu.key(ext(scan::kRight)).kind, Kind::kShow);
    EXPECT_EQ(menu.shown_us(), 15 * kSecond);
    // Being back at the opening counts as not rewound, which is what makes Enter on Continue close
    // the menu instead of continuing from a shown moment.
    EXPECT_FALSE(menu.rewound());
    EXPECT_EQ(menu.key(ext(scan::kRight)).kind, Kind::kNone);
}

TEST(PackMenu, TheLastGameComesFirstAndIsChosenOnlyAtTheStart) {
    // The third argument says that there is a last game to offer, the fourth that the menu opened
    // at the program's start.
    PackMenu at_start("Turngate", 0, true, true);
    EXPECT_EQ(at_start.chosen(), PackMenu::Item::kLastGame);
    EXPECT_EQ(at_start.key(ch(13)).kind, Kind::kContinueLast);
    // The menu only answers with a request and doesn't close itself, so the same object still
    // takes Esc after Enter.
    EXPECT_EQ(at_start.key(ch(27)).kind, Kind::kClose);  // plays the new game

    // With the last game on offer but the menu opened later, the item is listed yet Continue is
    // chosen, so a quick Enter can't leave the running game. One Up reaches the last game.
    PackMenu later("Turngate", 60 * kSecond, true, false);
    EXPECT_EQ(later.chosen(), PackMenu::Item::kContinue);
    EXPECT_EQ(later.key(ch(13)).kind, Kind::kClose);
    later.key(ext(scan::kUp));
    EXPECT_EQ(later.key(ch(13)).kind, Kind::kContinueLast);

    const Overlay o = at_start.overlay(true);
    const auto last = find(o, "Continue your last game");
    // The two blanks matter: without them the search would stop at "Continue your last game" in
    // the row above.
    const auto next = find(o, "Continue  ");
    ASSERT_NE(last.first, 0);
    EXPECT_EQ(next.first, last.first + 1);
    // With no last game the item isn't drawn, even at the start.
    EXPECT_EQ(find(PackMenu("Turngate", 0, false, true).overlay(true), "Continue your"),
              std::make_pair(0, 0));
}

// Each item drawn on the main page is where a click finds it.
TEST(PackMenu, AClickOnAnItemDoesWhatItsKeyDoes) {
    // An empty action stands for a click that the menu handles itself by opening a slot list, so
    // for Save and Load the page is the real check.
    const struct {
        const char* label;
        MenuAction action;
        PackMenu::Page page;
    } cases[] = {
        {"Continue your last game", {Kind::kContinueLast}, PackMenu::Page::kMain},
        {"Continue  ", {Kind::kClose}, PackMenu::Page::kMain},
        {"Save", {}, PackMenu::Page::kSave},
        {"Load", {}, PackMenu::Page::kLoad},
        {"Rewind", {Kind::kShow}, PackMenu::Page::kMain},
        {"Quit", {Kind::kQuit}, PackMenu::Page::kMain},
    };
    // Each click gets a new menu, because an earlier one may have changed the page or the shown
    // moment.
    for (const auto& c : cases) {
        PackMenu menu("Ecorama", 30 * kSecond, true, false);
        // The place to click is taken from the drawing, so moving an item is fine as long as
        // drawing and clicking move together.
        const auto [row, column] = find(menu.overlay(true), c.label);
        ASSERT_NE(row, 0) << c.label;
        EXPECT_EQ(menu.click(row, column), c.action) << c.label;
        EXPECT_EQ(menu.page(), c.page) << c.label;
    }
    // The rewind's arrows step back and forward.
    PackMenu menu("Ecorama", 30 * kSecond, false, false);
    // Overlay cells hold code page 437 bytes, so the arrow has to be converted before it can be
    // found.
    const auto back = find(menu.overlay(true), cp437("\u25c4"));
    EXPECT_EQ(menu.click(back.first, back.second).kind, Kind::kShow);
    EXPECT_EQ(menu.shown_us(), 20 * kSecond);
    // The arrow is looked up again, since the text between the arrows changes with the shown
    // moment and can move it.
    const auto forward = find(menu.overlay(true), cp437("\u25ba"));
    EXPECT_EQ(menu.click(forward.first, forward.second).kind, Kind::kShow);
    EXPECT_EQ(menu.shown_us(), 30 * kSecond);
    // Outside the box nothing happens.
    EXPECT_EQ(menu.click(1, 1).kind, Kind::kNone);
    EXPECT_EQ(menu.click(25, 80).kind, Kind::kNone);
}

TEST(PackMenu, SlotListsShowEachSlotAndTheChosenOnesPicture) {
    PackMenu menu("Rollgrid", 125 * kSecond, false, false);
    // The array counts from 0 and slots from 1: slots[1] is slot 2 and slots[4] is slot 5. The
    // others stay empty.
    std::array<SlotSummary, PackMenu::kSlots> slots{};
    slots[1].state = SlotSummary::State::kGame;
    slots[1].program = "rollgrid";
    slots[1].saved_at = "2024-05-01 14:03:22";
    // 3723 s is 3600 + 2 * 60 + 3, listed below as 1:02:03.
    slots[1].moment_us = 3723 * kSecond;
    slots[1].picture.pixels.assign(SavePicture::kWidth * SavePicture::kHeight, Rgb{1, 2, 3});
    slots[4].state = SlotSummary::State::kDamaged;
    menu.set_slots(slots);
    menu.key(ch('S'));
    // A list opens with slot 1 chosen, so one Down is enough. The picture drawn belongs to the
    // chosen slot.
    menu.key(ext(scan::kDown));  // slot 2

    const Overlay o = menu.overlay(true);
    EXPECT_NE(find(o, "save the game").first, 0);
    // Slot 1's row anchors the rest: the heading is one above it, and slot n stands at first + n -
    // 1.
    const int first = find(o, "1  (empty)").first;
    ASSERT_NE(first, 0);
    EXPECT_EQ(find(o, "Game      Saved                Played").first, first - 1);
    EXPECT_EQ(find(o, "2  Rollgrid  2024-05-01 14:03:22  1:02:03").first, first + 1);
    EXPECT_EQ(find(o, "5  (cannot be loaded)").first, first + 4);
    EXPECT_EQ(find(o, "9  (empty)").first, first + 8);
    // Slot 2's picture, inside a frame and clear of the text.
    ASSERT_EQ(o.pictures.size(), 1u);
    const Overlay::Placed& p = o.pictures[0];
    EXPECT_EQ(p.picture, slots[1].picture);
    // The picture is placed in pixels from 0, the text in cells of 8 by 14 from 1. An x of 8 would
    // be column 2, for instance. The last pixel, not the one after it, gives the right and bottom
    // cells.
    const int left = p.x / 8 + 1, right = (p.x + SavePicture::kWidth - 1) / 8 + 1;
    const int top = p.y / 14 + 1, bottom = (p.y + SavePicture::kHeight - 1) / 14 + 1;
    // 0xDA and 0xD9 are the top left and bottom right corners of a single-line frame, expected one
    // cell outside the picture.
    EXPECT_EQ(o.at(top - 1, left - 1).ch, 0xDA);
    EXPECT_EQ(o.at(bottom + 1, right + 1).ch, 0xD9);
    // The cells beneath the picture must be blank, as the picture would hide text drawn there.
    for (int row = top; row <= bottom; ++row)
        EXPECT_EQ(row_text(o, row).substr(static_cast<size_t>(left - 1),
                                          static_cast<size_t>(right - left + 1)),
                  std::string(static_cast<size_t>(right - left + 1), ' '));
    // A click on slot 5's line asks for that slot; the terminal's list has no picture.
    EXPECT_EQ(menu.click(first + 4, 12), (MenuAction{Kind::kSave, 5}));
    // Passing false gives the terminal's overlay. It drops the frame along with the picture, so no
    // corner is left to find.
    EXPECT_TRUE(menu.overlay(false).pictures.empty());
    EXPECT_EQ(find(menu.overlay(false), "\xDA").first, 0);
    // A message stays until another list opens.
    menu.set_message("Slot 5 cannot be loaded: is cut short.");
    // The message has to show in the terminal's overlay as well, and L clears it by opening the
    // other list.
    EXPECT_NE(find(menu.overlay(false), "is cut short").first, 0);
    menu.key(ch('L'));
    EXPECT_EQ(find(menu.overlay(false), "is cut short").first, 0);
}

TEST(PackMenu, TheMenuSaysHowFarBackItShows) {
    PackMenu menu("Kravidon", 3600 * kSecond, false, false);
    EXPECT_NE(find(menu.overlay(true), cp437("\u25c4 now \u25ba")).first, 0);
    // Seven steps of 10 s are 70 s, shown as 1:10.
    for (int i = 0; i < 7; ++i) menu.key(ext(scan::kLeft));
    const Overlay o = menu.overlay(true);
    EXPECT_NE(find(o, cp437("\u25c4 1:10 back \u25ba")).first, 0);
    EXPECT_NE(find(o, "Shown: the game 1:10 back.").first, 0);
    // Part of a second is dropped, not rounded: one microsecond short of a minute is still 0:59.
    // Hours appear only once there are some, as the 1:10 above shows.
    EXPECT_EQ(play_time_text(59'999'999), "0:59");
    EXPECT_EQ(play_time_text(36'000 * kSecond), "10:00:00");
}

// ---- the machine shows the menu

TEST(MenuOnTheMachine, F11ReachesNoProgramAndTheMenusKeysAreItsOwn) {
    TestMachine t;
    t.pc.input(InputEvent::key_press(Key{'a', 0, 0}));
    t.pc.input(InputEvent::key_press(Key{0, scan::kF11, 0}));
    // Two keys went in and one is waiting: F11 is held back even while no menu is shown.
    EXPECT_EQ(t.pc.keyboard().size(), 1u);
    // An empty overlay will do, as it is being shown, not what it draws, that turns input away
    // from the program.
    auto menu = std::make_shared<Overlay>();
    t.pc.show_menu(menu);
    t.pc.input(InputEvent::key_press(Key{'S', 0, 0}));
    // Pixels become cells: 200 / 8 + 1 is 26 and 100 / 14 + 1 is 8. The last argument is the
    // button state, and a click is its change from up to down.
    t.pc.input(InputEvent::pointer(200, 100, 1));  // a press: a click on row 8, column 26
    t.pc.input(InputEvent::pointer(210, 100, 1));  // held: no second click
    t.pc.input(InputEvent::pointer(210, 100, 0));
    EXPECT_EQ(t.pc.keyboard().size(), 1u);
    const auto taken = t.pc.take_menu_input();
    // Four events give two entries, the key and one click; holding, moving and letting go add
    // nothing.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].key, (Key{'S', 0, 0}));
    EXPECT_EQ(taken[1].click_row, 8);
    EXPECT_EQ(taken[1].click_column, 26);
    EXPECT_EQ(t.pc.mouse_state().x, 0);  // the program's pointer stayed
    // A null overlay takes the menu off, and keys reach the program again: b joins the a that has
    // waited since before.
    t.pc.show_menu(nullptr);
    t.pc.input(InputEvent::key_press(Key{'b', 0, 0}));
    EXPECT_EQ(t.pc.keyboard().size(), 2u);
}

// The machine calls on the menu at the pump after F11 (or at its first pump when told
// to open it at the start), and when the outside closes the program.
TEST(MenuOnTheMachine, ThePumpRunsTheMenuAfterF11AndTellsItOfAClose) {
    // Records the calls instead of running a menu, so the test can compare their order and number.
    struct Host : MenuHost {
        std::vector<std::string> calls;
        void run_menu(Machine& pc, bool at_start) override {
            calls.push_back(at_start ? "menu at start" : "menu");
        }
        void closing(Machine&) override { calls.push_back("closing"); }
    } host;
    // Declared after host and so destroyed before it; the machine is given host's address and must
    // not outlive it.
    TestMachine t;
    t.pc.attach_menu(&host);
    t.pc.open_menu_at_start();
    t.key(Key{0, scan::kF11, 0}, 1.0);
    t.pc.wait_s(0.5);
    t.pc.wait_s(1.0);
    // The comparison is exact: the request to open at the start is used up by one call, and F11
    // adds just one more.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"menu at start", "menu"}));
    EXPECT_EQ(t.pc.inkey(), "") << "F11 reaches no program";
    t.pc.input(InputEvent::close());
    EXPECT_THROW(t.pc.inkey(), ProgramExit);
    // The host has been told by the time ProgramExit leaves inkey, so it can still act before the
    // program is gone.
    EXPECT_EQ(host.calls.back(), "closing");
}

TEST(MenuOnTheMachine, ThePictureAndTheDumpShowItOverTheScreenAndLeaveItAsItWas) {
    TestMachine t;
    t.pc.set_width(40);
    t.pc.set_palette(1, 4);  // the program's blue is red; the menu keeps the console's
    t.pc.color(14, 2);
    t.pc.locate(2, 1);
    t.pc.print("UNDER");
    // Picture and dump are taken before the menu is shown, to compare with once it is off again.
    std::vector<Rgb> before;
    render_picture(t.pc, before);
    const std::string dump_before = screen_dump(t.pc);

    auto menu = std::make_shared<Overlay>();
    menu->put(1, 3, "MENU", 15, 1);
    SavePicture small;
    small.pixels.assign(SavePicture::kWidth * SavePicture::kHeight, Rgb{9, 8, 7});
    // At 600, 300 a picture of 160 by 88 would reach 760, 388, beyond the 640 by 350 screen. Just
    // its first 40 columns and 50 lines of pixels may be drawn.
    menu->pictures.push_back(Overlay::Placed{600, 300, small});  // cut at the edges
    t.pc.show_menu(menu);
    // Showing the menu must mark the whole picture as changed, or a front end that redraws only
    // changes would miss it.
    EXPECT_TRUE(t.pc.take_picture_changes().everything);

    std::vector<Rgb> shown;
    render_picture(t.pc, shown);
    const auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * 640 + x]; };
    EXPECT_EQ(at(16, 13), ega_rgb(1));       // the menu's row, in the console's own blue
    EXPECT_EQ(at(0, 20), before[20 * 640]);  // uncovered: the program's picture
    EXPECT_EQ(at(0, 14), ega_rgb(2));
    EXPECT_EQ(at(639, 349), (Rgb{9, 8, 7}));
    // One pixel left of the placed picture, so still the program's.
    EXPECT_EQ(at(599, 349), before[349 * 640 + 599]);

    std::vector<Rgb> own;
    render_program_picture(t.pc, own);
    EXPECT_EQ(own, before) << "the program's own picture leaves the menu out";

    const std::string dump = screen_dump(t.pc);
    // The program is in 40 columns, but the dump turns to 80 while a menu is over it, since the
    // menu's cells are laid out for 80.
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "mode text 80");
    const std::string row1 = dump.substr(dump.find('\n') + 1, 80);
    EXPECT_EQ(row1.substr(0, 6), "  MENU");
    // A row is 80 characters and a line end, so row 2 begins 1 + 81 = 82 after the first line's
    // end. The 40 columns are centred, which puts column 1 at index 20.
    const std::string row2 = dump.substr(dump.find('\n') + 82, 80);
    EXPECT_EQ(row2.substr(20, 5), "UNDER");  // the 40 columns in the middle
    // The place is the program's own, column 6 after the five letters of UNDER, not shifted by 20;
    // the menu merely hides the cursor.
    EXPECT_NE(dump.find("cursor 2 6 hidden"), std::string::npos);

    t.pc.show_menu(nullptr);
    // Taking the menu off marks everything as changed too, so that what it covered is drawn again.
    EXPECT_TRUE(t.pc.take_picture_changes().everything);
    std::vector<Rgb> after;
    render_picture(t.pc, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(screen_dump(t.pc), dump_before);
}

TEST(MenuOnTheMachine, TheRewindsMomentShowsUnderTheMenu) {
    TestMachine now, then;
    now.pc.print("NOW");
    then.pc.print("THEN");
    auto menu = std::make_shared<Overlay>();
    // One cell in the last corner leaves the rest of the screen to the other machine.
    menu->put(25, 80, "*", 15, 1);
    // The machine lives on the stack, so the shared pointer gets a deleter that does nothing; the
    // usual one would delete an object it doesn't own.
    now.pc.show_menu(menu, std::shared_ptr<const Machine>(&then.pc, [](const Machine*) {}));
    const std::string dump = screen_dump(now.pc);
    EXPECT_EQ(dump.substr(dump.find('\n') + 1, 4), "THEN");
    std::vector<Rgb> shown, expected;
    render_picture(now.pc, shown);
    render_picture(then.pc, expected);
    EXPECT_EQ(shown[0], expected[0]);
    // The last pixel lies in the menu's cell at row 25, column 80, so it must differ from the
    // other machine's own picture.
    EXPECT_NE(shown[640 * 349 + 639], expected[640 * 349 + 639]);
}

}  // namespace
}  // namespace gamepack
