#include "console/view/view.h"

#include <algorithm>

#include "console/machine.h"

namespace gamepack::view {

Layout fit(int out_w, int out_h) {
    Layout l;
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

std::optional<CursorBox> cursor_box(const Layout& l, const Machine& pc) {
    // The pack's menu hides the program's cursor.
    if (pc.menu_open()) return std::nullopt;
    const Cursor& c = pc.cursor();
    const auto rows = cursor_rows(c.start, c.stop);
    if (!rows) return std::nullopt;
    const int cell_w = kPictureWidth / pc.width();
    const int x0 = (c.column - 1) * cell_w;
    const int y0 = (c.row - 1) * 14 + rows->first;
    const int y1 = (c.row - 1) * 14 + rows->last + 1;
    int wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
    to_window(l, x0, y0, wx0, wy0);
    to_window(l, x0 + cell_w, y1, wx1, wy1);
    const Cell& cell = pc.visible_text().at(c.row, std::min(c.column, TextPage::kMaxColumns));
    return CursorBox{wx0, wy0, std::max(1, wx1 - wx0), std::max(1, wy1 - wy0),
                     ega_rgb(pc.palette()[cell.fg & 15])};
}

std::vector<Blend> blends(int picture_size, int scale, int area_size) {
    const int64_t enlarged = int64_t{picture_size} * scale;
    std::vector<Blend> out(static_cast<size_t>(std::max(area_size, 0)));
    for (int d = 0; d < area_size; ++d) {
        // The centre of area pixel d in pixels of the enlarged picture, in 256ths:
        // (d + 1/2) * enlarged / area_size - 1/2, and not before the first pixel.
        const int64_t at =
            std::max<int64_t>(0, ((2 * d + 1) * enlarged - area_size) * 128 / area_size);
        const int64_t i = std::min(at / 256, enlarged - 1);
        Blend& b = out[static_cast<size_t>(d)];
        b.first = static_cast<int>(i / scale);
        b.second = static_cast<int>(std::min(i + 1, enlarged - 1) / scale);
        b.weight = b.second == b.first ? 0 : static_cast<int>(at % 256);
    }
    return out;
}

Scaler Scaler::of(const Layout& l) {
    return Scaler{l, blends(kPictureWidth, l.scale_x, l.w), blends(kPictureHeight, l.scale_y, l.h)};
}

namespace {

// The area pixels [lo, hi) whose blends take from picture pixels [from, to).
void span(const std::vector<Blend>& blends, int from, int to, int& lo, int& hi) {
    // Both columns of a blend grow with the area's pixel.
    const auto first = std::partition_point(blends.begin(), blends.end(),
                                            [&](const Blend& b) { return b.second < from; });
    const auto last =
        std::partition_point(first, blends.end(), [&](const Blend& b) { return b.first < to; });
    lo = static_cast<int>(first - blends.begin());
    hi = static_cast<int>(last - blends.begin());
}

// Two packed pixels mixed byte by byte, `weight` (0-256) of the second: each byte
// (a * (256 - weight) + b * weight + 128) / 256, two bytes at a time, each in a lane of
// 16 bits that the largest sum (255 * 256 + 128) still fits.
uint32_t mix(uint32_t a, uint32_t b, int weight) {
    const auto wb = static_cast<uint32_t>(weight), wa = 256 - wb;
    constexpr uint32_t kEven = 0x00ff00ff, kRound = 0x00800080;
    const uint32_t even = ((a & kEven) * wa + (b & kEven) * wb + kRound) >> 8 & kEven;
    const uint32_t odd = (((a >> 8) & kEven) * wa + ((b >> 8) & kEven) * wb + kRound) & ~kEven;
    return even | odd;
}

// Two rows of packed pixels mixed into `out`, `weight` of the second: byte by byte as
// mix() does, in 16 bits each (255 * 256 + 128 still fits), which the compiler turns
// into vector instructions.
void mix_rows(const uint32_t* a, const uint32_t* b, int n, int weight, uint32_t* out) {
    const auto* __restrict x = reinterpret_cast<const uint8_t*>(a);
    const auto* __restrict y = reinterpret_cast<const uint8_t*>(b);
    auto* __restrict z = reinterpret_cast<uint8_t*>(out);
    const auto wb = static_cast<uint16_t>(weight), wa = static_cast<uint16_t>(256 - weight);
    for (int i = 0; i < 4 * n; ++i)
        z[i] = static_cast<uint8_t>(static_cast<uint16_t>(x[i] * wa + y[i] * wb + 128) >> 8);
}

}  // namespace

Box Scaler::window_box(const Box& box) const {
    if (box.empty()) return Box{};
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    span(columns, box.left, box.right, x0, x1);
    span(rows, box.top, box.bottom, y0, y1);
    const Box out{layout.x + x0, layout.y + y0, layout.x + x1, layout.y + y1};
    return out.empty() ? Box{} : out;
}

void scale(const std::vector<Rgb>& picture, const Scaler& s, const Box& box, const Packing& p,
           uint32_t* out, int pitch) {
    const Layout& l = s.layout;
    const uint32_t black = p.pack(0, 0, 0);
    // The box's columns within the area; black on either side.
    const int from = std::clamp(l.x, box.left, box.right);
    const int to = std::clamp(l.x + l.w, from, box.right);
    const int before = from - box.left, across = to - from, after = box.right - to;
    // The columns of the picture the box's columns take from.
    const Blend* columns = s.columns.data() + (from - l.x);
    int first = kPictureWidth, last = 0;
    if (across > 0) {
        first = columns[0].first;
        last = columns[across - 1].second + 1;
    }
    // A picture row packed and blended across the columns, kept for the window rows
    // that take from it (each blends two neighbouring picture rows, and they move down
    // slowly). Packing first and mixing the packed bytes gives what mixing each colour
    // and packing after does: every byte is mixed alone.
    struct Across {
        int row = -1;
        std::vector<uint32_t> pixels;
    };
    Across upper, lower;
    upper.pixels.resize(static_cast<size_t>(across));
    lower.pixels.resize(static_cast<size_t>(across));
    // Where each column shows a column of its own (the area 640 pixels wide), the row
    // is packed straight in.
    bool one_to_one = last - first == across;
    for (int i = 0; i < across && one_to_one; ++i)
        one_to_one = columns[i].first == first + i && columns[i].weight == 0;
    std::vector<uint32_t> packed(one_to_one ? 0 : static_cast<size_t>(std::max(last - first, 0)));
    const auto blend_row = [&](int row, Across& a) {
        a.row = row;
        const Rgb* line = &picture[static_cast<size_t>(row) * kPictureWidth];
        uint32_t* packed_to = one_to_one ? a.pixels.data() : packed.data();
        for (int x = first; x < last; ++x)
            packed_to[x - first] = p.pack(line[x].r, line[x].g, line[x].b);
        if (one_to_one) return;
        uint32_t* dst = a.pixels.data();
        for (int i = 0; i < across; ++i) {
            const Blend& bx = columns[i];
            const uint32_t c = packed[static_cast<size_t>(bx.first - first)];
            dst[i] = bx.weight == 0
                         ? c
                         : mix(c, packed[static_cast<size_t>(bx.second - first)], bx.weight);
        }
    };
    const auto take = [&](int row, Across& a, Across& other) {
        if (a.row == row) return;
        if (other.row == row)
            std::swap(a, other);
        else
            blend_row(row, a);
    };
    for (int y = box.top; y < box.bottom; ++y, out += pitch) {
        uint32_t* px = out;
        const int ay = y - l.y;
        if (ay < 0 || ay >= l.h) {
            std::fill(px, px + (box.right - box.left), black);
            continue;
        }
        const Blend& by = s.rows[static_cast<size_t>(ay)];
        px = std::fill_n(px, before, black);
        take(by.first, upper, lower);
        if (by.weight == 0) {
            px = std::copy(upper.pixels.begin(), upper.pixels.end(), px);
        } else {
            take(by.second, lower, upper);
            mix_rows(upper.pixels.data(), lower.pixels.data(), across, by.weight, px);
            px += across;
        }
        std::fill_n(px, after, black);
    }
}

}  // namespace gamepack::view
