#pragma once
// What the pack's menu shows over the program's picture: 80 x 25 text cells in the
// console's font and colours (a cell left clear shows the picture under it) and the
// small pictures of saves placed on them. The window, the page and the harness's PNG
// compose it over the 640 x 350 picture (render.h); the terminal and the screen dump
// show its cells (menu_text).
#include <array>
#include <string_view>
#include <vector>

#include "console/save_file.h"
#include "console/text_screen.h"

namespace gamepack {

class Machine;

struct Overlay {
    static constexpr int kRows = 25, kColumns = 80;
    static constexpr int kCellWidth = 8, kCellHeight = 14;

    // A picture with its top left corner at pixel (x, y) of the 640 x 350 picture.
    struct Placed {
        int x = 0, y = 0;
        SavePicture picture;
    };

    // Rows and columns count from 1.
    bool covers(int row, int column) const { return covered_[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

    // Writes CP437 text from (row, column) in foreground `fg` on background `bg`
    // (attributes 0-15, shown in the default palette); what runs past the right edge
    // is cut off.
    void put(int row, int column, std::string_view cp437_text, int fg, int bg);
    // Fills the box from (top, left) to (bottom, right), ends included, with blanks.
    void fill(int top, int left, int bottom, int right, int fg, int bg);
    // A double-line frame around that box, its inside filled with blanks.
    void frame(int top, int left, int bottom, int right, int fg, int bg);

    std::vector<Placed> pictures;

  private:
    static size_t index(int row, int column) {
        return static_cast<size_t>((row - 1) * kColumns + (column - 1));
    }
    std::array<Cell, kRows * kColumns> cells_{};
    std::array<bool, kRows * kColumns> covered_{};
};

// The 80 x 25 cells the player sees of the machine's text with its menu open: the
// menu's cells over the screen's own (a 40-column screen in the middle 40 columns,
// as the terminal shows it; the graphics screen's text as the screen dump has it).
TextPage menu_text(const Machine& pc);

}  // namespace gamepack
