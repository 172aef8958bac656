#pragma once
// Where the 640x350 picture goes in a window: a 4:3 area as the monitors of the time
// showed it, centred, scaled up by whole factors first (nearest pixel) and then
// filtered to the area's exact size, so pixels stay crisp at any window size.
#include <cstdint>
#include <optional>
#include <vector>

#include "console/colours.h"
#include "console/region.h"

namespace gamepack {
class Machine;
}

namespace gamepack::view {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 350;

struct Layout {
    int x = 0, y = 0, w = kPictureWidth, h = 480;  // the 4:3 area in window pixels
    int scale_x = 1, scale_y = 1;                  // whole-number pre-scale of the picture
    bool operator==(const Layout&) const = default;
};

// The 4:3 area that fits a window of `out_w` x `out_h` pixels. Its width is a whole
// multiple of 640 (and its height then 3/4 of that) when at least 640 fit; otherwise
// it fills the smaller side.
Layout fit(int out_w, int out_h);

// The first window size: the largest whole multiple of 640 x 480 that fits within
// nine tenths of the desktop, or a 4:3 size filling that when not even 640 x 480 does.
void first_window_size(int desktop_w, int desktop_h, int& w, int& h);

// A point of the window in picture pixels, clamped to 0-639 x 0-349.
void to_picture(const Layout& l, int wx, int wy, int& px, int& py);
// The first window pixel showing a point of the picture.
void to_window(const Layout& l, int px, int py, int& wx, int& wy);

// The pixel rows (0-13) of a 14-line character cell that a cursor with scan lines
// `start`..`stop` of the 8-line cell covers; nothing when the shape hides the cursor.
struct Rows {
    int first, last;
};
std::optional<Rows> cursor_rows(int start, int stop);

// The text cursor as a window shows it: its rectangle in window pixels (at least one
// pixel each way) and its colour, the foreground of the cell under it; nothing when
// its shape hides it or the pack's menu is open.
struct CursorBox {
    int x = 0, y = 0, w = 0, h = 0;
    Rgb colour;
};
std::optional<CursorBox> cursor_box(const Layout& l, const Machine& pc);

// What one column (or row) of the 4:3 area shows: two neighbouring columns (rows) of
// the picture and the weight of the second, as the picture enlarged by whole factors
// and then filtered to the area's size shows them.
struct Blend {
    int first = 0, second = 0;
    int weight = 0;  // 0-256
};
// The blends of the `area_size` columns (rows) of the area, for a picture `picture_size`
// pixels across enlarged `scale` times.
std::vector<Blend> blends(int picture_size, int scale, int area_size);

// The area's columns and rows through their blends, for the window as a whole.
struct Scaler {
    Layout layout;
    std::vector<Blend> columns, rows;
    static Scaler of(const Layout& l);
    // The window pixels whose colour depends on the picture's pixels in `box`.
    Box window_box(const Box& box) const;
};

// How a window pixel of 32 bits holds its colour.
struct Packing {
    int r_shift = 16, g_shift = 8, b_shift = 0;
    uint32_t alpha = 0xff000000;
    uint32_t pack(int r, int g, int b) const {
        return alpha | static_cast<uint32_t>(r) << r_shift | static_cast<uint32_t>(g) << g_shift |
               static_cast<uint32_t>(b) << b_shift;
    }
};

// Draws the window pixels of `box` from the 640x350 `picture` (black outside the
// area) into `out`, the box's top left pixel, rows `pitch` pixels apart. Each pixel
// depends only on the picture, so drawing a part gives what drawing the whole gives.
void scale(const std::vector<Rgb>& picture, const Scaler& s, const Box& box, const Packing& p,
           uint32_t* out, int pitch);

}  // namespace gamepack::view
