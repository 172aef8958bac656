#pragma once
// The cells of one text page: 25 rows by 80 columns of a CP437 code and its colours.
// A 40-column screen uses the first 40 columns of each row.
#include <array>
#include <cstdint>

namespace gamepack {

struct Cell {
    uint8_t ch = ' ';
    uint8_t fg = 7;  // 0-15
    uint8_t bg = 0;  // as the program set it: 0-7, or above 7 where a program passes a brighter one
    bool operator==(const Cell&) const = default;
};

class TextPage {
  public:
    static constexpr int kRows = 25;
    static constexpr int kMaxColumns = 80;

    // Rows and columns count from 1.
    Cell& at(int row, int column) { return cells_[(row - 1) * kMaxColumns + (column - 1)]; }
    const Cell& at(int row, int column) const {
        return cells_[(row - 1) * kMaxColumns + (column - 1)];
    }
    void fill(Cell c) { cells_.fill(c); }
    // Moves rows top+1..bottom up by one and blanks the bottom row with `blank`.
    void scroll_up(int top, int bottom, Cell blank);

  private:
    std::array<Cell, kRows * kMaxColumns> cells_{};
};

}  // namespace gamepack
