#pragma once
// The pack's menu as a player sees and works it, apart from the machine that carries
// out what it asks: its pages (the main page; the slot lists for saving and loading),
// its keys and clicks, the moment its rewind shows, and the overlay it draws.
//
// Keys: F11 or Esc close the menu (the game goes on as if nothing had happened);
// Left steps back 10 s of the program's time, Right forward again, never past the
// moment the menu opened; Enter does the chosen item (on Continue: goes on from the
// moment shown); Up and Down choose; C, S, L and Q are Continue, Save, Load and Quit;
// on a slot list a digit picks the slot and Backspace returns to the main page.
#include <array>
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/menu/overlay.h"
#include "console/save_file.h"

namespace gamepack {

// What a slot holds, as the lists show it.
struct SlotSummary {
    enum class State { kEmpty, kGame, kDamaged };  // damaged: cannot be loaded, for any reason
    State state = State::kEmpty;
    std::string program;    // whose game it is
    std::string saved_at;   // "YYYY-MM-DD HH:MM:SS"
    int64_t moment_us = 0;  // how long the game had been played
    SavePicture picture;
};

// What the menu asks of the machine after a key or a click.
struct MenuAction {
    enum class Kind {
        kNone,          // nothing beyond drawing the menu again
        kClose,         // close it: the program goes on from the moment the menu opened
        kContinueFrom,  // go on from the moment shown (shown_us(), earlier than the opening)
        kContinueLast,  // go on with the game of the automatic slot
        kShow,          // the moment shown changed: show the program's screen at shown_us()
        kSave,          // save the moment shown to `slot`
        kLoad,          // go on with the game of `slot`
        kQuit,          // end the program as closing the window does
    };
    Kind kind = Kind::kNone;
    int slot = 0;  // 1-9
    bool operator==(const MenuAction&) const = default;
};

class PackMenu {
  public:
    static constexpr int kSlots = 9;
    static constexpr int64_t kRewindStepUs = 10'000'000;

    enum class Page { kMain, kSave, kLoad };
    enum class Item { kLastGame, kContinue, kSave, kLoad, kRewind, kQuit };

    // `title`: the program's name as players know it; `opened_us`: the program's time
    // when the menu opened; `last_game`: the automatic slot holds a game to continue,
    // offered first (and chosen, when `at_start`: the menu opened as the program did).
    PackMenu(std::string title, int64_t opened_us, bool last_game, bool at_start);

    MenuAction key(const Key& key);
    // A click of the main button at a text cell of the 80 x 25 overlay (from 1).
    MenuAction click(int row, int column);

    // What the slot lists show, and a line saying how the last request went.
    void set_slots(const std::array<SlotSummary, kSlots>& slots) { slots_ = slots; }
    void set_message(std::string cp437_text) { message_ = std::move(cp437_text); }

    Page page() const { return page_; }
    Item chosen() const { return items_[chosen_]; }
    // The moment shown: the opening, or as far back as the rewind went (never before
    // the program's start).
    int64_t shown_us() const;
    bool rewound() const { return back_ > 0; }

    // The menu as it looks now; the slots' pictures placed when `pictures` (the
    // terminal shows none).
    Overlay overlay(bool pictures) const;

  private:
    MenuAction activate(Item item);
    MenuAction on_slot(int slot);
    MenuAction step_back();
    MenuAction step_forward();
    void open_page(Page page);
    void draw_main(Overlay& o) const;
    void draw_slots(Overlay& o, bool pictures) const;
    // The item on a row of the main page, or -1.
    int item_at_row(int row) const;
    int first_item_row() const;

    std::string title_;
    int64_t opened_us_;
    bool at_start_;
    std::array<Item, 6> items_{};
    int item_count_ = 0;
    int chosen_ = 0;
    Page page_ = Page::kMain;
    int chosen_slot_ = 1;
    int back_ = 0;  // steps of kRewindStepUs back from the opening
    std::array<SlotSummary, kSlots> slots_{};
    std::string message_;
};

// The program's name as players know it: "rollgrid" is Rollgrid.
std::string program_title(std::string program);

// "0:42" or "1:02:03": a span of the program's time, as the menu writes it.
std::string play_time_text(int64_t us);

}  // namespace gamepack
