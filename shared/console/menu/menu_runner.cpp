#include "console/menu/menu_runner.h"

namespace gamepack {

MenuRunner::MenuRunner(const Files& files, Settings settings)
    : settings_(std::move(settings)), slots_(files, settings_.program, settings_.version) {}

bool MenuRunner::last_game_waiting() const {
    if (!settings_.last_game) return false;
    std::string error;
    return slots_.read(SaveSlots::kAuto, error).has_value();
}

void MenuRunner::program_ended() const {
    if (settings_.last_game) slots_.remove(SaveSlots::kAuto);
}

void MenuRunner::closing(Machine& pc) {
    // Closed while the menu still offers the last game: that game is kept, not the new
    // one that has not begun.
    if (settings_.last_game && !offering_last_game_) slots_.write(SaveSlots::kAuto, pc.save_now());
}

std::array<SlotSummary, PackMenu::kSlots> MenuRunner::summaries() const {
    std::array<SlotSummary, PackMenu::kSlots> all{};
    for (int slot = 1; slot <= PackMenu::kSlots; ++slot)
        all[static_cast<size_t>(slot - 1)] = slots_.summary(slot);
    return all;
}

void MenuRunner::run_menu(Machine& pc, bool at_start) {
    pc.pause_program(true);
    offering_last_game_ = at_start;
    PackMenu menu(program_title(settings_.program), pc.program_us(), last_game_waiting(), at_start);
    // The program as it was at the moment the rewind shows, when that is an earlier one.
    std::shared_ptr<const Machine> moment;
    const auto show = [&] {
        pc.show_menu(std::make_shared<Overlay>(menu.overlay(settings_.pictures)), moment);
    };
    // The menu closes and the program goes on: from now on it is the game in play.
    const auto close = [&] {
        pc.show_menu(nullptr);
        pc.pause_program(false);
        offering_last_game_ = false;
    };
    const auto go_on_with = [&](Save save) {
        close();
        pc.continue_from(std::move(save));
    };
    show();
    for (;;) {
        // A close, or the harness's end, ends the program from in here (the pump's
        // ProgramExit), the menu still on the screen.
        std::vector<Machine::MenuInput> input;
        while ((input = pc.take_menu_input()).empty()) pc.wait_while_paused();
        for (const Machine::MenuInput& in : input) {
            const PackMenu::Page page = menu.page();
            const MenuAction action =
                in.click_row > 0 ? menu.click(in.click_row, in.click_column) : menu.key(in.key);
            switch (action.kind) {
                case MenuAction::Kind::kNone:
                    break;
                case MenuAction::Kind::kClose:
                    close();
                    return;
                case MenuAction::Kind::kShow:
                    moment = menu.rewound()
                                 ? std::shared_ptr<const Machine>(pc.replay_to(menu.shown_us()))
                                 : nullptr;
                    break;
                case MenuAction::Kind::kSave: {
                    const bool saved =
                        slots_.write(action.slot, moment ? moment->save_now() : pc.save_now());
                    menu.set_slots(summaries());
                    menu.set_message(saved ? "Saved to slot " + std::to_string(action.slot) + "."
                                           : "Slot " + std::to_string(action.slot) +
                                                 " could not be written.");
                    break;
                }
                case MenuAction::Kind::kLoad:
                case MenuAction::Kind::kContinueLast: {
                    const int slot =
                        action.kind == MenuAction::Kind::kLoad ? action.slot : SaveSlots::kAuto;
                    std::string error;
                    if (auto save = slots_.read(slot, error)) go_on_with(std::move(*save));
                    menu.set_message(error);  // the menu stays open
                    break;
                }
                case MenuAction::Kind::kContinueFrom:
                    go_on_with(moment ? moment->save_now() : pc.save_now());
                    break;
                case MenuAction::Kind::kQuit:
                    // As closing the window does (a last game offered stays).
                    pc.show_menu(nullptr);
                    pc.input(InputEvent::close());
                    return;
            }
            if (menu.page() != page && menu.page() != PackMenu::Page::kMain)
                menu.set_slots(summaries());
        }
        show();
    }
}

}  // namespace gamepack
