/*
 * Writes the visible page as text in two passes over the same cells, characters first and colours
 * second, then adds the cursor, all without changing the machine.
 */
#include "console/headless/screen_dump.h"

#include "console/cp437.h"
#include "console/machine.h"
#include "console/menu/overlay.h"

namespace gamepack {

std::string screen_dump(const Machine& pc) {
    constexpr char kHex[] = "0123456789abcdef";
    // With the pack's menu open, what the player sees: the menu over the screen, 80
    // columns of text, no cursor.
    const bool menu = pc.menu_open();
    const TextPage menu_page = menu ? menu_text(pc) : TextPage{};
    const bool graphics = !menu && pc.mode() == ScreenMode::kGraphics;
    const int columns = graphics || menu ? 80 : pc.width();
    const TextPage& page = menu ? menu_page : pc.visible_text();

    std::string out = graphics ? "mode graphics\n" : "mode text " + std::to_string(columns) + "\n";
    for (int row = 1; row <= TextPage::kRows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            // Cells of a graphics screen hold 0 where no text was printed; written as a space,
            // they keep each row at its full number of characters.
            const uint8_t ch = page.at(row, column).ch;
            append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch, true));
        }
        out += '\n';
    }
    out += "--\n";
    for (int row = 1; row <= TextPage::kRows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = page.at(row, column);
            // A cleared cell can hold a foreground up to 31, so the mask keeps the index within
            // the 16 digits: 23 is written as 7.
            out += kHex[cell.fg & 15];
            out += kHex[cell.bg & 15];
        }
        out += '\n';
    }
    // With the menu open the position is still the program's own, but reported as hidden.
    const Cursor& cursor = pc.cursor();
    out += "cursor " + std::to_string(cursor.row) + " " + std::to_string(cursor.column) +
           (cursor.visible && !menu ? " visible\n" : " hidden\n");
    return out;
}

}  // namespace gamepack
