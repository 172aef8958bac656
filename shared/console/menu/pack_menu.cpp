/*
 * Turns keys and clicks into MenuAction requests and draws the current page as an Overlay, without
 * touching a machine or a file itself. key and click share activate, on_slot and the two step
 * functions, which update the page, the choice or the rewind and return what the caller has to
 * carry out. The caller hands results back through set_slots and set_message, then asks for a new
 * overlay, built from the members from scratch. The layout constants serve both drawing and hit
 * testing, so moving a box moves its clickable area too.
 */
#include "console/menu/pack_menu.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"
#include "console/key_codes.h"

namespace gamepack {

namespace {

// Colours: attributes of the default palette.
constexpr int kBoxFg = 15, kBoxBg = 1;       // bright white on blue
constexpr int kTitleFg = 14;                 // yellow
constexpr int kHintFg = 11;                  // bright cyan
constexpr int kChosenFg = 0, kChosenBg = 3;  // black on cyan
constexpr int kDimFg = 7;

// The main page's box.
constexpr int kMainTop = 6, kMainLeft = 20, kMainRight = 61;
constexpr int kItemLabel = kMainLeft + 3, kItemKeysEnd = kMainRight - 3;
// Column 34; click divides the rewind's state into its two halves from here.
constexpr int kRewindState = kMainLeft + 14;

// The slot lists' box.
constexpr int kSlotsTop = 3, kSlotsLeft = 4, kSlotsBottom = 22, kSlotsRight = 77;
constexpr int kFirstSlotRow = kSlotsTop + 2;
// A slot's line ends at column 50, which leaves columns 51 and 52 free before the picture's frame
// at 53.
constexpr int kSlotText = kSlotsLeft + 3, kSlotTextEnd = kSlotsLeft + 46;
// The columns of a slot's line: its game, when it was saved, how long it had been played.
constexpr int kSlotGame = kSlotText + 3, kSlotSaved = kSlotGame + 10, kSlotPlayed = kSlotSaved + 21;
// The chosen slot's picture: a frame whose inside is 20 cells (160 pixels) across.
constexpr int kPictureTop = kFirstSlotRow, kPictureLeft = 53, kPictureBottom = kPictureTop + 8,
              kPictureRight = kPictureLeft + 21;

// Keys without a character are told apart by scan code; testing ch as well keeps a key that does
// type something from matching.
bool is_extended(const Key& k, uint8_t scan_code) {
    return k.ch == 0 && k.scan == scan_code;
}

char upper(uint8_t ch) {
    return static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
}

// `text` centred in a row of `width` characters of `fill`.
std::string centred(const std::string& text, int width, char fill) {
    // An odd cell goes to the right: 6 characters in a width of 11 get 2 before and 3 after. Text
    // wider than the row comes back whole, with no fill.
    const int room = std::max(width - static_cast<int>(text.size()), 0);
    return std::string(static_cast<size_t>(room / 2), fill) + text +
           std::string(static_cast<size_t>(room - room / 2), fill);
}

// A single-line frame around a box, its inside left clear (a picture goes there).
void single_frame(Overlay& o, int top, int left, int bottom, int right, int fg, int bg) {
    // `right` must be greater than `left`: unlike Overlay::frame, nothing here holds the count at
    // 0.
    const std::string across(static_cast<size_t>(right - left - 1), static_cast<char>(0xC4));
    o.put(top, left, "\xDA" + across + "\xBF", fg, bg);
    o.put(bottom, left, "\xC0" + across + "\xD9", fg, bg);
    for (int row = top + 1; row < bottom; ++row) {
        o.put(row, left, "\xB3", fg, bg);
        o.put(row, right, "\xB3", fg, bg);
    }
}

}  // namespace

std::string program_title(std::string program) {
    if (!program.empty() && program[0] >= 'a' && program[0] <= 'z')
        program[0] = static_cast<char>(program[0] - 'a' + 'A');
    return program;
}

std::string play_time_text(int64_t us) {
    // Negative spans count as 0 and part seconds are dropped, so 42,900,000 us reads 0:42. From
    // 3600 s on hours appear: 3723 s reads 1:02:03, while 3599 s is still 59:59.
    const int64_t s = std::max<int64_t>(us, 0) / 1'000'000;
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    return text;
}

PackMenu::PackMenu(std::string title, int64_t opened_us, bool last_game, bool at_start)
    : title_(std::move(title)), opened_us_(opened_us), at_start_(at_start) {
    // With the last game there are six items, which fills items_ exactly; another item needs a
    // larger array.
    if (last_game) items_[item_count_++] = Item::kLastGame;
    for (Item item : {Item::kContinue, Item::kSave, Item::kLoad, Item::kRewind, Item::kQuit})
        items_[item_count_++] = item;
    // Opened later in a game, the choice skips the last game at index 0 and starts on Continue at
    // index 1, so that Enter goes on with the running program. Without a last game, Continue is
    // itself index 0.
    chosen_ = last_game && !at_start ? 1 : 0;
}

int64_t PackMenu::shown_us() const {
    // Worked out from the step count instead of being stored, so the stop at 0 loses nothing:
    // opened at 25 s, three steps back show 15 s, 5 s and 0 s, and one step forward shows 5 s
    // again.
    return std::max<int64_t>(0, opened_us_ - back_ * kRewindStepUs);
}

MenuAction PackMenu::step_back() {
    // Counting stops once the start is shown; otherwise further steps back would have to be undone
    // one by one before Right changed anything.
    if (shown_us() == 0) return {};
    ++back_;
    return {MenuAction::Kind::kShow};
}

MenuAction PackMenu::step_forward() {
    if (back_ == 0) return {};
    --back_;
    return {MenuAction::Kind::kShow};
}

void PackMenu::open_page(Page page) {
    page_ = page;
    // The message tells how a request on the page being left went, so it must not follow to the
    // next one.
    message_.clear();
}

MenuAction PackMenu::activate(Item item) {
    switch (item) {
        case Item::kLastGame:
            return {MenuAction::Kind::kContinueLast};
        case Item::kContinue:
            // kClose lets the paused program go on as it is; kContinueFrom has the caller restore
            // the earlier moment shown, which exists only after a step back.
            return {back_ > 0 ? MenuAction::Kind::kContinueFrom : MenuAction::Kind::kClose};
        case Item::kSave:
            open_page(Page::kSave);
            return {};
        case Item::kLoad:
            open_page(Page::kLoad);
            return {};
        case Item::kRewind:
            // Choosing the item only goes back; forward takes the Right key or a click on the
            // right half of the state.
            return step_back();
        case Item::kQuit:
            return {MenuAction::Kind::kQuit};
    }
    return {};
}

// Needs a slot list to be open, since a page other than kSave counts as loading. The choice moves
// along, so the highlight and the picture follow a digit or a click.
MenuAction PackMenu::on_slot(int slot) {
    chosen_slot_ = slot;
    return {page_ == Page::kSave ? MenuAction::Kind::kSave : MenuAction::Kind::kLoad, slot};
}

MenuAction PackMenu::key(const Key& k) {
    // Tested first, so it works on each page, and it ignores a rewind: the program goes on from
    // where it was paused, whatever moment is shown.
    if (is_extended(k, scan::kF11) || k.ch == chr::kEsc) return {MenuAction::Kind::kClose};
    // Left and Right work on the slot lists too, so the moment to be saved can still be changed
    // there.
    if (is_extended(k, scan::kLeft)) return step_back();
    if (is_extended(k, scan::kRight)) return step_forward();
    const bool main = page_ == Page::kMain;
    if (is_extended(k, scan::kUp) || is_extended(k, scan::kDown)) {
        // Both choices wrap round. The count is added before the remainder to keep it from going
        // negative: up from item 0 of 5 gives (0 - 1 + 5) % 5 = 4. Slots count from 1, so up from
        // slot 1 gives (1 - 1 - 1 + 9) % 9 + 1 = 9.
        const int step = is_extended(k, scan::kUp) ? -1 : 1;
        if (main)
            chosen_ = (chosen_ + step + item_count_) % item_count_;
        else
            chosen_slot_ = (chosen_slot_ - 1 + step + kSlots) % kSlots + 1;
        return {};
    }
    if (k.ch == chr::kEnter) return main ? activate(items_[chosen_]) : on_slot(chosen_slot_);
    if (k.ch == chr::kBackspace && !main) {
        open_page(Page::kMain);
        return {};
    }
    if (!main && k.ch >= '1' && k.ch <= '9') return on_slot(k.ch - '0');
    // The letters work on the slot lists as well, so S on the load list goes straight to saving.
    // They leave the main page's highlight where it was.
    switch (upper(k.ch)) {
        case 'C':
            return activate(Item::kContinue);
        case 'S':
            open_page(Page::kSave);
            return {};
        case 'L':
            open_page(Page::kLoad);
            return {};
        case 'Q':
            return {MenuAction::Kind::kQuit};
        default:
            return {};
    }
}

int PackMenu::first_item_row() const {
    return kMainTop + 2;
}

int PackMenu::item_at_row(int row) const {
    // With five items, rows 8 to 12 give 0 to 4.
    const int i = row - first_item_row();
    return i >= 0 && i < item_count_ ? i : -1;
}

MenuAction PackMenu::click(int row, int column) {
    if (page_ == Page::kMain) {
        const int i = item_at_row(row);
        // The frame's own columns, 20 and 61, do not count as part of an item.
        if (i < 0 || column <= kMainLeft || column >= kMainRight) return {};
        chosen_ = i;
        // Columns 34 to 41 step back and those from 42 on step forward. With "0:10 back" shown the
        // arrows stand at 34 and 46, one in each half. Left of 34 the click falls through to
        // activate, which steps back.
        if (items_[i] == Item::kRewind && column >= kRewindState) {
            // The arrows either side of the rewind's state.
            return column < kRewindState + 8 ? step_back() : step_forward();
        }
        return activate(items_[i]);
    }
    // Rows 5 to 13 are slots 1 to 9. A click saves or loads at once, with no separate step to
    // choose the slot.
    const int slot = row - kFirstSlotRow + 1;
    if (slot >= 1 && slot <= kSlots && column > kSlotsLeft && column <= kSlotTextEnd)
        return on_slot(slot);
    return {};
}

Overlay PackMenu::overlay(bool pictures) const {
    Overlay o;
    if (page_ == Page::kMain)
        draw_main(o);
    else
        draw_slots(o, pictures);
    return o;
}

void PackMenu::draw_main(Overlay& o) const {
    const int bottom = first_item_row() + item_count_ + 4;
    o.frame(kMainTop, kMainLeft, bottom, kMainRight, kBoxFg, kBoxBg);
    const std::string title = " " + title_ + (at_start_ ? " " : ": paused ");
    // Overwrites the frame's top edge, padded with the same line character so that the edge stays
    // unbroken.
    o.put(kMainTop, kMainLeft + 1, centred(title, kMainRight - kMainLeft - 1, '\xCD'), kTitleFg,
          kBoxBg);
    for (int i = 0; i < item_count_; ++i) {
        const int row = first_item_row() + i;
        const bool chosen = i == chosen_;
        const int fg = chosen ? kChosenFg : kBoxFg, bg = chosen ? kChosenBg : kBoxBg;
        const int hint_fg = chosen ? kChosenFg : kHintFg;
        o.fill(row, kMainLeft + 2, row, kMainRight - 2, fg, bg);
        std::string label, keys;
        switch (items_[i]) {
            case Item::kLastGame:
                label = "Continue your last game";
                break;
            case Item::kContinue:
                label = "Continue";
                keys = "Enter";
                break;
            case Item::kSave:
                label = "Save";
                keys = "S";
                break;
            case Item::kLoad:
                label = "Load";
                keys = "L";
                break;
            case Item::kRewind: {
                label = "Rewind";
                keys = cp437("\u2190 \u2192");
                // Taken from the moment shown, not from the step count, because the last step may
                // be short: three steps back from 25 s read "0:25 back".
                const std::string state =
                    back_ > 0 ? play_time_text(opened_us_ - shown_us()) + " back" : "now";
                o.put(row, kRewindState, cp437("\u25c4 ") + state + cp437(" \u25ba"), fg, bg);
                break;
            }
            case Item::kQuit:
                label = "Quit";
                keys = "Q";
                break;
        }
        o.put(row, kItemLabel, label, fg, bg);
        // Right-aligned by byte count, which needs one byte per cell; the arrows are therefore
        // converted to CP437 first. Three characters start at column 56 and end at 58.
        o.put(row, kItemKeysEnd - static_cast<int>(keys.size()) + 1, keys, hint_fg, bg);
    }
    const int status = first_item_row() + item_count_ + 1;
    // The rewind's line and the message share this row, and the rewind takes precedence.
    if (back_ > 0) {
        o.put(status, kItemLabel,
              "Shown: the game " + play_time_text(opened_us_ - shown_us()) + " back.", kTitleFg,
              kBoxBg);
        o.put(status + 1, kItemLabel, "Enter goes on from there.", kHintFg, kBoxBg);
    } else if (!message_.empty()) {
        o.put(status, kItemLabel, message_, kTitleFg, kBoxBg);
    } else {
        o.put(status + 1, kItemLabel,
              at_start_ ? "F11 or Esc: a new game" : "F11 or Esc: back to the game", kHintFg,
              kBoxBg);
    }
}

void PackMenu::draw_slots(Overlay& o, bool pictures) const {
    const bool saving = page_ == Page::kSave;
    o.frame(kSlotsTop, kSlotsLeft, kSlotsBottom, kSlotsRight, kBoxFg, kBoxBg);
    const std::string title = " " + title_ + (saving ? ": save the game " : ": load a game ");
    o.put(kSlotsTop, kSlotsLeft + 1, centred(title, kSlotsRight - kSlotsLeft - 1, '\xCD'), kTitleFg,
          kBoxBg);
    o.put(kFirstSlotRow - 1, kSlotGame, "Game", kHintFg, kBoxBg);
    o.put(kFirstSlotRow - 1, kSlotSaved, "Saved", kHintFg, kBoxBg);
    o.put(kFirstSlotRow - 1, kSlotPlayed, "Played", kHintFg, kBoxBg);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int row = kFirstSlotRow + slot - 1;
        const SlotSummary& s = slots_[static_cast<size_t>(slot - 1)];
        const bool chosen = slot == chosen_slot_;
        const int fg = chosen ? kChosenFg : kBoxFg, bg = chosen ? kChosenBg : kBoxBg;
        o.fill(row, kSlotsLeft + 2, row, kSlotTextEnd, fg, bg);
        o.put(row, kSlotText, std::to_string(slot), fg, bg);
        switch (s.state) {
            case SlotSummary::State::kEmpty:
                // The dim colour is for the blue background; on the highlight the text keeps the
                // chosen row's colour.
                o.put(row, kSlotGame, "(empty)", chosen ? fg : kDimFg, bg);
                break;
            case SlotSummary::State::kDamaged:
                o.put(row, kSlotGame, "(cannot be loaded)", chosen ? fg : kDimFg, bg);
                break;
            case SlotSummary::State::kGame:
                o.put(row, kSlotGame, program_title(s.program), fg, bg);
                o.put(row, kSlotSaved, s.saved_at, fg, bg);
                o.put(row, kSlotPlayed, play_time_text(s.moment_us), fg, bg);
                break;
        }
    }
    if (pictures) {
        single_frame(o, kPictureTop, kPictureLeft, kPictureBottom, kPictureRight, kBoxFg, kBoxBg);
        // These blanks cover the program's picture, so a slot with no picture shows a black box.
        o.fill(kPictureTop + 1, kPictureLeft + 1, kPictureBottom - 1, kPictureRight - 1, kBoxFg, 0);
        const SlotSummary& s = slots_[static_cast<size_t>(chosen_slot_ - 1)];
        if (s.state == SlotSummary::State::kGame && !s.picture.pixels.empty()) {
            // Centred in the frame's inside: 20 cells across, 7 rows down.
            const int inside_height = (kPictureBottom - kPictureTop - 1) * Overlay::kCellHeight;
            // Cells count from 1 and pixels from 0, so 53 * 8 = 424 is the left edge of column 54,
            // the first inside the frame; the top follows the same rule.
            o.pictures.push_back(Overlay::Placed{
                kPictureLeft * Overlay::kCellWidth,
                kPictureTop * Overlay::kCellHeight + (inside_height - SavePicture::kHeight) / 2,
                s.picture});
        }
    }
    int row = kFirstSlotRow + kSlots + 1;
    if (back_ > 0)
        o.put(row, kSlotText,
              std::string(saving ? "Saves" : "Shown:") + " the game as it was " +
                  play_time_text(opened_us_ - shown_us()) + " back.",
              kTitleFg, kBoxBg);
    // Advances even when no rewind line was drawn, so the message keeps row 16 and, unlike on the
    // main page, both can show.
    ++row;
    if (!message_.empty()) o.put(row, kSlotText, message_, kTitleFg, kBoxBg);
    row = kSlotsBottom - 3;
    o.put(row, kSlotText,
          std::string("1-9 or Enter: ") + (saving ? "save to the slot" : "load the slot") +
              cp437("    \u2191 \u2193: choose"),
          kHintFg, kBoxBg);
    o.put(row + 1, kSlotText, "Backspace: the menu    F11 or Esc: back to the game", kHintFg,
          kBoxBg);
}

}  // namespace gamepack
