#pragma once
// The 640x350 graphics screen: one 4-bit attribute per pixel, shown through the
// palette registers. Drawing outside the screen is clipped; reading outside gives -1.
// Every drawing operation counts itself and keeps the box of the pixels it may have
// changed, so whoever shows the picture knows it changed, and where, however the
// drawing reached the screen; reading it is no change.
#include <cstdint>
#include <utility>
#include <vector>

#include "console/region.h"

namespace gamepack {

// A rectangle copied off the screen, to be put back by exclusive-or.
struct PixelBlock {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row by row
};

class GraphicsScreen {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 350;
    // A circle of radius r is r pixels across and r x kAspect pixels up and down, which
    // looks round on the 4:3 monitor.
    static constexpr double kAspect = 350.0 / 640.0 * 4.0 / 3.0;

    GraphicsScreen();
    void clear(int attribute = 0);
    void pset(int x, int y, int attribute);
    int point(int x, int y) const;
    void line(int x1, int y1, int x2, int y2, int attribute);
    void box(int x1, int y1, int x2, int y2, int attribute);       // outline
    void fill_box(int x1, int y1, int x2, int y2, int attribute);  // filled
    void circle(int cx, int cy, int radius, int attribute);
    // Paints every pixel 4-connected to the seed that is not of the border attribute.
    // Pixels that touch only diagonally do not connect, so a diagonal border closes.
    void paint(int x, int y, int fill, int border);
    // The rectangle between two corners, inclusive (clipped to the screen).
    PixelBlock get(int x1, int y1, int x2, int y2) const;
    // Exclusive-or of the block onto the screen with its top-left corner at (x, y).
    void put_xor(int x, int y, const PixelBlock& block);
    // One text cell of the 80x25 grid (rows and columns from 1): glyph in fg on bg.
    void draw_char(int row, int column, unsigned char ch, int fg, int bg);

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Counts the drawing operations so far.
    uint64_t changes() const { return changes_; }
    // A few boxes covering every pixel drawn since the last take (empty: none).
    const Region& changed() const { return changed_; }
    Region take_changed() { return std::exchange(changed_, Region{}); }

  private:
    // Marks the pixels of the rectangle between two corners, inclusive, on the screen.
    void mark(int left, int top, int right, int bottom) {
        changed_.add(Box{left, top, right + 1, bottom + 1});
    }

    std::vector<uint8_t> pixels_;
    uint64_t changes_ = 0;
    Region changed_;
};

}  // namespace gamepack
