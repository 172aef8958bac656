/*
 * Draws text, blank boxes and double-line frames into the menu's grid of cells, and merges that
 * grid with the program's text into one page of cells. fill and frame go through put, which clips
 * to the grid and marks each cell it writes as covered; menu_text uses that mark to tell a blank
 * the menu drew from a cell left clear. Later calls overwrite earlier ones, so a box has to be
 * drawn before the text inside it.
 */
#include "console/menu/overlay.h"

#include <algorithm>

#include "console/machine.h"

namespace gamepack {

namespace {
// The double-line box characters of CP437.
constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                  kAcross = 0xCD, kDown = 0xBA;
}  // namespace

void Overlay::put(int row, int column, std::string_view cp437_text, int fg, int bg) {
    if (row < 1 || row > kRows) return;
    for (const char ch : cp437_text) {
        if (column > kColumns) break;
        // A column left of 1 is skipped but counted: text put at column -1 loses two characters
        // and the rest keeps its place.
        if (column >= 1) {
            cells_[index(row, column)] =
                Cell{static_cast<uint8_t>(ch), static_cast<uint8_t>(fg & 15),
                     static_cast<uint8_t>(bg & 15)};
            covered_[index(row, column)] = true;
        }
        ++column;
    }
}

void Overlay::fill(int top, int left, int bottom, int right, int fg, int bg) {
    left = std::max(left, 1);
    right = std::min(right, kColumns);
    // Without this a negative width would become a huge size in the cast below.
    if (right < left) return;
    for (int row = top; row <= bottom; ++row)
        put(row, left, std::string(static_cast<size_t>(right - left + 1), ' '), fg, bg);
}

void Overlay::frame(int top, int left, int bottom, int right, int fg, int bg) {
    fill(top, left, bottom, right, fg, bg);
    const std::string across(static_cast<size_t>(std::max(right - left - 1, 0)),
                             static_cast<char>(kAcross));
    put(top, left,
        std::string(1, static_cast<char>(kTopLeft)) + across + static_cast<char>(kTopRight), fg,
        bg);
    put(bottom, left,
        std::string(1, static_cast<char>(kBottomLeft)) + across + static_cast<char>(kBottomRight),
        fg, bg);
    for (int row = top + 1; row < bottom; ++row) {
        put(row, left, std::string(1, static_cast<char>(kDown)), fg, bg);
        put(row, right, std::string(1, static_cast<char>(kDown)), fg, bg);
    }
}

TextPage menu_text(const Machine& pc) {
    const Machine& under = pc.menu_moment();
    const TextPage& page = under.visible_text();
    const int width = under.mode() == ScreenMode::kGraphics ? 80 : under.width();
    // A 40-column screen gives (80 - 40) / 2 = 20, so its column 1 lands in column 21.
    const int left = (Overlay::kColumns - width) / 2;
    TextPage out;
    out.fill(Cell{' ', 7, 0});
    for (int row = 1; row <= TextPage::kRows; ++row)
        for (int column = 1; column <= width; ++column)
            out.at(row, column + left) = page.at(row, column);
    if (const Overlay* overlay = pc.menu_overlay()) {
        for (int row = 1; row <= Overlay::kRows; ++row)
            for (int column = 1; column <= Overlay::kColumns; ++column)
                if (overlay->covers(row, column)) out.at(row, column) = overlay->at(row, column);
    }
    return out;
}

}  // namespace gamepack
