#include "console/sdl/view.h"

#include <algorithm>

namespace gamepack::view {

Layout fit(int out_w, int out_h) {
    Layout l;
    // Sizes of zero or less become 1, so l.w and l.h end up at least 1 and can be divided by
    // later.
    out_w = std::max(out_w, 1);
    out_h = std::max(out_h, 1);
    // The widest 4:3 area that fits, then down to a whole multiple of 640 if one fits.
    int w = std::min(out_w, out_h * 4 / 3);
    if (w >= kPictureWidth) {
        const int k = w / kPictureWidth;
        // Only snap when the loss is small; a big window keeps most of its area.
        if (w - k * kPictureWidth <= w / 16) w = k * kPictureWidth;
    }
    w = std::max(w, 1);
    const int h = std::max(std::min(out_h, w * 3 / 4), 1);
    l.w = w;
    l.h = h;
    l.x = (out_w - w) / 2;
    l.y = (out_h - h) / 2;
    l.scale_x = std::max(1, w / kPictureWidth);
    l.scale_y = std::max(1, h / kPictureHeight);
    return l;
}

void first_window_size(int desktop_w, int desktop_h, int& w, int& h) {
    // A tenth of the desktop is left free. On 1920x1080 the room is 1728x972, so k = 2 and the
    // window is 1280x960.
    const int room_w = desktop_w * 9 / 10, room_h = desktop_h * 9 / 10;
    const int k = std::min(room_w / kPictureWidth, room_h / 480);
    if (k >= 1) {
        w = k * kPictureWidth;
        h = k * 480;
        return;
    }
    w = std::max(std::min(room_w, room_h * 4 / 3), 160);
    h = w * 3 / 4;
}

void to_picture(const Layout& l, int wx, int wy, int& px, int& py) {
    const long dx = static_cast<long>(wx - l.x) * kPictureWidth;
    const long dy = static_cast<long>(wy - l.y) * kPictureHeight;
    // Points in the border land on the nearest edge pixel of the picture.
    px = std::clamp(static_cast<int>(dx >= 0 ? dx / l.w : -1), 0, kPictureWidth - 1);
    py = std::clamp(static_cast<int>(dy >= 0 ? dy / l.h : -1), 0, kPictureHeight - 1);
}

void to_window(const Layout& l, int px, int py, int& wx, int& wy) {
    // The first window pixel that shows the picture point (rounding up), so that a
    // round trip through to_picture gives the point back.
    wx = l.x + static_cast<int>((static_cast<long>(px) * l.w + kPictureWidth - 1) / kPictureWidth);
    wy =
        l.y + static_cast<int>((static_cast<long>(py) * l.h + kPictureHeight - 1) / kPictureHeight);
}

std::optional<Rows> cursor_rows(int start, int stop) {
    // A start line past the cell hides the cursor, as the display adapter did.
    if (start < 0 || start > 7) return std::nullopt;
    stop = std::clamp(stop, 0, 7);
    if (stop < start) return std::nullopt;
    return Rows{start * 14 / 8, (stop + 1) * 14 / 8 - 1};
}

}  // namespace gamepack::view
