#pragma once
// A Turngate on a virtual PC with its graphics screen open, the figure made and a
// board loaded: the shipped one or a small fixture.
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/files.h"
#include "support/test_machine.h"
#include "turngate/data.h"
#include "turngate/turngate.h"

namespace gamepack::turngate_test {

using namespace turngate;

inline std::vector<std::string> shipped_lines() {
    const auto lines = Files().read_lines(GAMEPACK_SOURCE_DIR "/turngate/TURNGATE.DAT");
    return lines ? *lines : std::vector<std::string>{};
}

inline Board shipped_board() {
    return read_turngate_data(shipped_lines()).board;
}

// A board of one closed room: the frame, the separator at column 70 and blank floor,
// with the turnstile cells left blank. Cells are then set with put().
struct BoardBuilder {
    Board rows;
    BoardBuilder() {
        const std::string inner =
            cp437("║") + std::string(68, ' ') + cp437("║") + std::string(9, ' ') + cp437("║");
        rows.fill(inner);
        rows[0] = cp437("╔" + repeat("═", 68) + "╦" + repeat("═", 9) + "╗");
        rows[24] = cp437("╚" + repeat("═", 68) + "╩" + repeat("═", 9) + "╝");
    }
    static std::string repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
    // Writes UTF-8 text at (row, column).
    BoardBuilder& put(int row, int column, const std::string& utf8) {
        const std::string text = cp437(utf8);
        rows[row - 1].replace(column - 1, text.size(), text);
        return *this;
    }
};

struct Game {
    explicit Game(const Board& board = shipped_board()) : game(t.pc) {
        t.pc.set_screen(ScreenMode::kGraphics);
        game.sound_ = 0;
        game.make_figure();
        game.prepare_play_screen();
        game.board_text_ = board;
    }
    // A working board drawn as the set-up draws it, with no items, and no figure yet.
    void draw_board() {
        game.board_ = game.board_text_;
        game.pc.color(3, 0);
        for (int r = 1; r <= kRows; ++r) {
            game.pc.locate(r, 1);
            game.pc.print(game.board_[r - 1]);
        }
    }
    void place_figure(int row, int column) {
        game.figure_row_ = row;
        game.figure_column_ = column;
        game.set_board(row, column, kFigure);
        game.figure_on();
    }
    int pixel(int x, int y) const { return t.pc.graphics().point(x, y); }
    // The colour at offset (dx, dy) of the cell.
    int cell_pixel(int row, int column, int dx, int dy) const {
        return pixel(8 * (column - 1) + dx, 14 * (row - 1) + dy);
    }
    std::string screen_text(int row, int column, size_t length) const {
        std::string s;
        for (size_t i = 0; i < length; ++i)
            s += static_cast<char>(t.pc.cell(row, column + static_cast<int>(i)).ch);
        return s;
    }
    testing::TestMachine t;
    Turngate game;
};

// The pixels (as y * 640 + x) a fill from (x, y) bounded by `border` reaches on the
// screen as it is.
inline std::vector<int> fill_region(const GraphicsScreen& g, int x, int y, int border) {
    constexpr int kW = GraphicsScreen::kWidth, kH = GraphicsScreen::kHeight;
    // Pixels seen in this call carry its stamp, so nothing is cleared between calls.
    static std::vector<uint32_t> seen(kW * kH, 0);
    static uint32_t stamp = 0;
    ++stamp;
    const std::vector<uint8_t>& px = g.pixels();
    std::vector<int> region;
    if (x < 0 || y < 0 || x >= kW || y >= kH || px[y * kW + x] == border) return region;
    seen[y * kW + x] = stamp;
    region.push_back(y * kW + x);
    for (size_t i = 0; i < region.size(); ++i) {
        const int at = region[i];
        const int ax = at % kW;
        const int next[4] = {ax + 1 < kW ? at + 1 : -1, ax > 0 ? at - 1 : -1,
                             at + kW < kW * kH ? at + kW : -1, at - kW};
        for (const int n : next) {
            if (n < 0 || seen[n] == stamp || px[n] == border) continue;
            seen[n] = stamp;
            region.push_back(n);
        }
    }
    return region;
}

}  // namespace gamepack::turngate_test
