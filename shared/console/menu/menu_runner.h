#pragma once
// The pack's menu at work in a running program. F11 (and, in the window and the
// terminal, the start of a program whose automatic slot holds a game to continue)
// opens it: the program is paused, its clock standing still, while the menu shows
// over the picture and does what the player asks; closing it lets the program go on
// as if nothing had happened. Closing the program in the middle of a game saves the
// game to the automatic slot; a program that ends by itself removes it.
#include <memory>
#include <string>

#include "console/files.h"
#include "console/machine.h"
#include "console/menu/pack_menu.h"
#include "console/menu/save_slots.h"

namespace gamepack {

class MenuRunner : public MenuHost {
  public:
    struct Settings {
        std::string program, version;
        bool pictures = true;    // the front end shows the slots' pictures (the terminal: none)
        bool last_game = false;  // the automatic slot is kept (the window, the terminal, the page)
    };
    MenuRunner(const Files& files, Settings settings);

    void run_menu(Machine& pc, bool at_start) override;
    void closing(Machine& pc) override;

    // Whether the automatic slot holds a game of this program and version to continue.
    bool last_game_waiting() const;
    // The program ended by itself: nothing is left to continue.
    void program_ended() const;

  private:
    std::array<SlotSummary, PackMenu::kSlots> summaries() const;

    Settings settings_;
    SaveSlots slots_;
    bool offering_last_game_ = false;  // the menu opened at the start is open
};

}  // namespace gamepack
