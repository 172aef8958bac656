#pragma once
// Where the 640x350 picture goes in a window: a 4:3 area as the monitors of the time
// showed it, centred, scaled up by whole factors first (nearest pixel) and then
// filtered to the area's exact size, so pixels stay crisp at any window size.
#include <optional>

namespace gamepack::view {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 350;

struct Layout {
    int x = 0, y = 0, w = kPictureWidth, h = 480;  // the 4:3 area in window pixels
    int scale_x = 1, scale_y = 1;                  // whole-number pre-scale of the picture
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

}  // namespace gamepack::view
