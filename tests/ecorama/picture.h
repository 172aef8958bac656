#pragma once
// What the screen dump and the picture show of a cell, compared.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/font.h"
#include "console/machine.h"

namespace gamepack::ecorama_test {

// The cells whose character the picture does not show in the colours the text record
// (what the screen dump writes) gives it, compared through the palette as the PNG is.
// The one-pixel lines the game draws across its text may differ: the boxes of the rack
// and the drum cross a cell along one pixel row or column, a marker's stroke runs down
// two neighbouring columns of its digit.
inline std::vector<std::string> disagreements(const Machine& pc) {
    std::array<Rgb, 16> colours{};
    for (int a = 0; a < 16; ++a) colours[static_cast<size_t>(a)] = ega_rgb(pc.palette()[a] & 63);
    const auto& pixels = pc.graphics().pixels();
    std::vector<std::string> out;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const Cell& cell = pc.visible_text().at(row, column);
            if (cell.ch == 0 || cell.ch == ' ') continue;
            const Glyph& g = glyph(cell.ch);
            std::vector<std::pair<int, int>> wrong;  // pixel row, pixel column in the cell
            for (int line = 0; line < 14; ++line) {
                for (int bit = 0; bit < 8; ++bit) {
                    const int a =
                        (g[static_cast<size_t>(line)] & (0x80 >> bit)) ? cell.fg : cell.bg;
                    const size_t i =
                        static_cast<size_t>((row - 1) * 14 + line) * 640 + (column - 1) * 8 + bit;
                    if (colours[pixels[i] & 15] != colours[static_cast<size_t>(a & 15)])
                        wrong.emplace_back(line, bit);
                }
            }
            if (wrong.empty()) continue;
            const auto crossed = [&](int line, int bit) {
                return std::all_of(wrong.begin(), wrong.end(), [&](auto p) {
                    return p.first == line || p.second == bit || p.second == bit + 1;
                });
            };
            bool lines_only = false;
            for (int line = -1; line < 14 && !lines_only; ++line)
                for (int bit = -1; bit < 8 && !lines_only; ++bit) lines_only = crossed(line, bit);
            if (lines_only) continue;
            char text[96];
            std::snprintf(text, sizeof text, "(%d, %d) '%c' %x%x: %zu pixels", row, column, cell.ch,
                          cell.fg & 15, cell.bg & 15, wrong.size());
            out.emplace_back(text);
        }
    }
    return out;
}

}  // namespace gamepack::ecorama_test
