#include "console/graphics_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "console/font.h"

namespace gamepack {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kTextRows = GraphicsScreen::kHeight / kCellHeight;   // 25
constexpr int kTextColumns = GraphicsScreen::kWidth / kCellWidth;  // 80

// The planes hold four bits; higher bits of an attribute are dropped, as the hardware does.
uint8_t plane_bits(int attribute) {
    return static_cast<uint8_t>(attribute & 15);
}

__extension__ using Wide = __int128;

bool on_screen(int x, int y) {
    return x >= 0 && x < GraphicsScreen::kWidth && y >= 0 && y < GraphicsScreen::kHeight;
}

// A coordinate pair ordered and clamped to [0, limit); false when the span misses.
bool clip_span(int a, int b, int limit, int& lo, int& hi) {
    if (a > b) std::swap(a, b);
    if (b < 0 || a >= limit) return false;
    lo = std::max(a, 0);
    hi = std::min(b, limit - 1);
    return true;
}

}  // namespace

GraphicsScreen::GraphicsScreen() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0) {}

void GraphicsScreen::clear(int attribute) {
    ++changes_;
    mark(0, 0, kWidth - 1, kHeight - 1);
    std::fill(pixels_.begin(), pixels_.end(), plane_bits(attribute));
}

void GraphicsScreen::pset(int x, int y, int attribute) {
    ++changes_;
    if (!on_screen(x, y)) return;
    pixels_[static_cast<size_t>(y) * kWidth + x] = plane_bits(attribute);
    changed_.add_pixel(x, y);
}

int GraphicsScreen::point(int x, int y) const {
    return on_screen(x, y) ? pixels_[static_cast<size_t>(y) * kWidth + x] : -1;
}

void GraphicsScreen::line(int x1, int y1, int x2, int y2, int attribute) {
    ++changes_;
    // Bresenham from the first point to the second, both included. The minor coordinate
    // after k steps along the major axis has a closed form, so only the steps whose major
    // coordinate lies on the screen are visited: a line between far-off points costs no
    // more than one across the screen.
    const int64_t dx = std::llabs(int64_t{x2} - x1);
    const int64_t dy = std::llabs(int64_t{y2} - y1);
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int64_t major = x_major ? dx : dy;
    const int64_t minor = x_major ? dy : dx;
    const int64_t major_start = x_major ? x1 : y1;
    const int64_t minor_start = x_major ? y1 : x1;
    const int major_step = x_major ? sx : sy;
    const int minor_step = x_major ? sy : sx;
    const int64_t limit = x_major ? kWidth : kHeight;
    if (major == 0) {
        pset(x1, y1, attribute);
        return;
    }
    // Steps k in [0, major] with 0 <= major_start + major_step * k < limit.
    int64_t k_lo = 0, k_hi = major;
    if (major_step > 0) {
        k_lo = std::max(k_lo, -major_start);
        k_hi = std::min(k_hi, limit - 1 - major_start);
    } else {
        k_lo = std::max(k_lo, major_start - (limit - 1));
        k_hi = std::min(k_hi, major_start);
    }
    // The classic loop starts its error at major / 2, subtracts `minor` per step and
    // moves the minor coordinate whenever the error goes below zero; after k steps it
    // has moved ceil((k * minor - major / 2) / major) times.
    // (Both factors can exceed 32 bits for far-off points, hence the wide product.)
    const int64_t error0 = major / 2;
    for (int64_t k = k_lo; k <= k_hi; ++k) {
        const auto moved = static_cast<int64_t>((Wide{k} * minor - error0 + major - 1) / major);
        const int64_t a = major_start + major_step * k;
        const int64_t b = minor_start + minor_step * moved;
        if (b < 0 || b >= (x_major ? kHeight : kWidth)) continue;
        if (x_major) {
            pset(static_cast<int>(a), static_cast<int>(b), attribute);
        } else {
            pset(static_cast<int>(b), static_cast<int>(a), attribute);
        }
    }
}

void GraphicsScreen::box(int x1, int y1, int x2, int y2, int attribute) {
    ++changes_;
    fill_box(x1, y1, x2, y1, attribute);
    fill_box(x1, y2, x2, y2, attribute);
    fill_box(x1, y1, x1, y2, attribute);
    fill_box(x2, y1, x2, y2, attribute);
}

void GraphicsScreen::fill_box(int x1, int y1, int x2, int y2, int attribute) {
    ++changes_;
    int left, right, top, bottom;
    if (!clip_span(x1, x2, kWidth, left, right) || !clip_span(y1, y2, kHeight, top, bottom)) return;
    mark(left, top, right, bottom);
    const uint8_t value = plane_bits(attribute);
    for (int y = top; y <= bottom; ++y) {
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * kWidth;
        std::fill(row + left, row + right + 1, value);
    }
}

void GraphicsScreen::circle(int cx, int cy, int radius, int attribute) {
    ++changes_;
    if (radius < 0) return;
    if (radius == 0) {
        pset(cx, cy, attribute);
        return;
    }
    const double rx = radius;
    const double ry = radius * kAspect;
    const int64_t ry_pixels = std::llround(ry);
    // The outline is sampled once along each axis: column by column it is continuous where
    // it runs flat, row by row where it runs steep, so together the pixels form one closed
    // 8-connected ring (which a border fill cannot leak through). Only columns and rows on
    // the screen are visited.
    for (int x = 0; x < kWidth; ++x) {
        const int64_t off = std::llabs(int64_t{x} - cx);
        if (off > radius) continue;
        const double t = off / rx;
        const auto dy = std::llround(ry * std::sqrt(std::max(0.0, 1.0 - t * t)));
        if (cy - dy >= 0 && cy - dy < kHeight) pset(x, static_cast<int>(cy - dy), attribute);
        if (cy + dy >= 0 && cy + dy < kHeight) pset(x, static_cast<int>(cy + dy), attribute);
    }
    for (int y = 0; y < kHeight; ++y) {
        const int64_t off = std::llabs(int64_t{y} - cy);
        if (off > ry_pixels) continue;
        const double t = off / ry;
        const auto dx = std::llround(rx * std::sqrt(std::max(0.0, 1.0 - t * t)));
        if (cx - dx >= 0 && cx - dx < kWidth) pset(static_cast<int>(cx - dx), y, attribute);
        if (cx + dx >= 0 && cx + dx < kWidth) pset(static_cast<int>(cx + dx), y, attribute);
    }
}

void GraphicsScreen::paint(int x, int y, int fill, int border) {
    ++changes_;
    const uint8_t border_bits = plane_bits(border);
    const uint8_t fill_bits = plane_bits(fill);
    if (!on_screen(x, y) || point(x, y) == border_bits) return;

    // Scanline fill with an explicit stack. Pixels already of the fill colour belong to
    // the region like any other, so what has been reached is kept apart from the colours.
    std::vector<uint8_t> reached(pixels_.size(), 0);
    auto index = [](int px, int py) { return static_cast<size_t>(py) * kWidth + px; };
    auto open = [&](int px, int py) {
        const size_t i = index(px, py);
        return !reached[i] && pixels_[i] != border_bits;
    };
    std::vector<std::pair<int, int>> seeds;
    seeds.emplace_back(x, y);
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (!open(sx, sy)) continue;
        int left = sx, right = sx;
        while (left > 0 && open(left - 1, sy)) --left;
        while (right < kWidth - 1 && open(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            reached[index(px, sy)] = 1;
            pixels_[index(px, sy)] = fill_bits;
        }
        mark(left, sy, right, sy);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= kHeight) continue;
            bool in_run = false;
            for (int px = left; px <= right; ++px) {
                const bool o = open(px, ny);
                if (o && !in_run) seeds.emplace_back(px, ny);
                in_run = o;
            }
        }
    }
}

PixelBlock GraphicsScreen::get(int x1, int y1, int x2, int y2) const {
    PixelBlock block;
    int left, right, top, bottom;
    if (!clip_span(x1, x2, kWidth, left, right) || !clip_span(y1, y2, kHeight, top, bottom)) {
        return block;
    }
    block.width = right - left + 1;
    block.height = bottom - top + 1;
    block.pixels.reserve(static_cast<size_t>(block.width) * block.height);
    for (int y = top; y <= bottom; ++y) {
        const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * kWidth;
        block.pixels.insert(block.pixels.end(), row + left, row + right + 1);
    }
    return block;
}

void GraphicsScreen::put_xor(int x, int y, const PixelBlock& block) {
    ++changes_;
    if (block.width <= 0 || block.height <= 0) return;
    if (block.pixels.size() < static_cast<size_t>(block.width) * block.height) return;
    // Clip the block's rectangle against the screen, in 64 bits so far-off points can't wrap.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + block.width - 1, kWidth - 1);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + block.height - 1, kHeight - 1);
    if (left > right || top > bottom) return;
    mark(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
         static_cast<int>(bottom));
    for (int64_t py = top; py <= bottom; ++py) {
        for (int64_t px = left; px <= right; ++px) {
            const size_t from = static_cast<size_t>((py - y) * block.width + (px - x));
            pixels_[static_cast<size_t>(py) * kWidth + px] ^= plane_bits(block.pixels[from]);
        }
    }
}

void GraphicsScreen::draw_char(int row, int column, unsigned char ch, int fg, int bg) {
    ++changes_;
    if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
    const Glyph& g = glyph(ch);
    const uint8_t fg_bits = plane_bits(fg);
    const uint8_t bg_bits = plane_bits(bg);
    const int x0 = (column - 1) * kCellWidth;
    const int y0 = (row - 1) * kCellHeight;
    mark(x0, y0, x0 + kCellWidth - 1, y0 + kCellHeight - 1);
    for (int line = 0; line < kCellHeight; ++line) {
        auto out = pixels_.begin() + static_cast<std::ptrdiff_t>(y0 + line) * kWidth + x0;
        for (int bit = 0; bit < kCellWidth; ++bit)
            out[bit] = (g[line] & (0x80 >> bit)) ? fg_bits : bg_bits;
    }
}

}  // namespace gamepack
