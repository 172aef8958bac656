#include "console/render.h"

#include <algorithm>
#include <array>

#include "console/font.h"
#include "console/machine.h"
#include "console/menu/overlay.h"

namespace gamepack {

namespace {

constexpr int kWidth = GraphicsScreen::kWidth;
constexpr int kHeight = GraphicsScreen::kHeight;
constexpr int kCellHeight = 14;

// The grey a monochrome display shows for a colour: its luma (ITU-R BT.601 weights).
Rgb grey(Rgb c) {
    const auto y = static_cast<uint8_t>((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
    return Rgb{y, y, y};
}

// What each of the 16 attributes shows through the palette registers.
std::array<Rgb, 16> attribute_colours(const Machine& pc) {
    std::array<Rgb, 16> colours{};
    for (int a = 0; a < 16; ++a) {
        const Rgb c = ega_rgb(pc.palette()[a] & 63);
        colours[a] = pc.caps().colour ? c : grey(c);
    }
    return colours;
}

// The cells of `cells`: rows and columns from 1, the right and bottom ends left out.
void render_text(const Machine& pc, const std::array<Rgb, 16>& colours, std::vector<Rgb>& out,
                 const Box& cells) {
    const TextPage& page = pc.visible_text();
    const int columns = pc.width() == 40 ? 40 : 80;
    const int scale = 80 / columns;  // 40 columns: every pixel twice as wide (1 or 2)
    const int cell_width = 8 * scale;
    for (int row = cells.top; row < cells.bottom; ++row) {
        for (int column = cells.left; column < cells.right; ++column) {
            const Cell& cell = page.at(row, column);
            const Glyph& g = glyph(cell.ch);
            // Background for a clear bit, foreground for a set one; a background above
            // 7 is the bright colour of that attribute.
            const Rgb colour_of[2] = {colours[cell.bg & 15], colours[cell.fg & 15]};
            const int x0 = (column - 1) * cell_width;
            const int y0 = (row - 1) * kCellHeight;
            for (int line = 0; line < kCellHeight; ++line) {
                Rgb* dst = &out[static_cast<size_t>(y0 + line) * kWidth + x0];
                const unsigned bits = g[line];
                if (scale == 1) {
                    for (int bit = 0; bit < 8; ++bit) dst[bit] = colour_of[bits >> (7 - bit) & 1];
                } else {
                    for (int bit = 0; bit < 8; ++bit)
                        dst[2 * bit] = dst[2 * bit + 1] = colour_of[bits >> (7 - bit) & 1];
                }
            }
        }
    }
}

void render_graphics(const Machine& pc, const std::array<Rgb, 16>& colours, std::vector<Rgb>& out,
                     const Box& box) {
    const auto& pixels = pc.graphics().pixels();
    for (int y = box.top; y < box.bottom; ++y)
        for (size_t i = static_cast<size_t>(y) * kWidth + box.left,
                    end = static_cast<size_t>(y) * kWidth + box.right;
             i < end; ++i)
            out[i] = colours[pixels[i] & 15];
}

// The picture without the menu.
Box render_plain(const Machine& pc, std::vector<Rgb>& out, const Box& box) {
    const Box clipped{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, kWidth),
                      std::min(box.bottom, kHeight)};
    if (clipped.empty()) return Box{};
    const auto colours = attribute_colours(pc);
    if (pc.mode() == ScreenMode::kGraphics) {
        render_graphics(pc, colours, out, clipped);
        return clipped;
    }
    const int cell_width = pc.width() == 40 ? 16 : 8;
    // The cells touched, as rows and columns from 1 (ends left out).
    const Box cells{clipped.left / cell_width + 1, clipped.top / kCellHeight + 1,
                    (clipped.right + cell_width - 1) / cell_width + 1,
                    (clipped.bottom + kCellHeight - 1) / kCellHeight + 1};
    render_text(pc, colours, out, cells);
    return Box{(cells.left - 1) * cell_width, (cells.top - 1) * kCellHeight,
               (cells.right - 1) * cell_width, (cells.bottom - 1) * kCellHeight};
}

// The menu's cells, in the console's own colours whatever the program's palette, and
// its pictures over them.
void render_overlay(const Machine& pc, const Overlay& overlay, std::vector<Rgb>& out) {
    std::array<Rgb, 16> colours{};
    for (int a = 0; a < 16; ++a)
        colours[a] =
            pc.caps().colour ? ega_rgb(kDefaultPalette[a]) : grey(ega_rgb(kDefaultPalette[a]));
    for (int row = 1; row <= Overlay::kRows; ++row) {
        for (int column = 1; column <= Overlay::kColumns; ++column) {
            if (!overlay.covers(row, column)) continue;
            const Cell& cell = overlay.at(row, column);
            const Glyph& g = glyph(cell.ch);
            const Rgb fg = colours[cell.fg & 15], bg = colours[cell.bg & 15];
            const int x0 = (column - 1) * Overlay::kCellWidth, y0 = (row - 1) * kCellHeight;
            for (int line = 0; line < kCellHeight; ++line) {
                Rgb* dst = &out[static_cast<size_t>(y0 + line) * kWidth + x0];
                for (int bit = 0; bit < 8; ++bit) dst[bit] = (g[line] & (0x80 >> bit)) ? fg : bg;
            }
        }
    }
    for (const Overlay::Placed& p : overlay.pictures) {
        if (p.picture.pixels.size() !=
            static_cast<size_t>(SavePicture::kWidth) * SavePicture::kHeight)
            continue;
        for (int y = 0; y < SavePicture::kHeight; ++y) {
            const int oy = p.y + y;
            if (oy < 0 || oy >= kHeight) continue;
            for (int x = 0; x < SavePicture::kWidth; ++x) {
                const int ox = p.x + x;
                if (ox < 0 || ox >= kWidth) continue;
                out[static_cast<size_t>(oy) * kWidth + ox] =
                    p.picture.pixels[static_cast<size_t>(y) * SavePicture::kWidth + x];
            }
        }
    }
}

}  // namespace

void render_picture(const Machine& pc, std::vector<Rgb>& out) {
    out.resize(static_cast<size_t>(kWidth) * kHeight);  // both pictures cover every pixel
    render_box(pc, out, Box{0, 0, kWidth, kHeight});
}

void render_program_picture(const Machine& pc, std::vector<Rgb>& out) {
    out.resize(static_cast<size_t>(kWidth) * kHeight);
    render_plain(pc, out, Box{0, 0, kWidth, kHeight});
}

Box render_box(const Machine& pc, std::vector<Rgb>& out, const Box& box) {
    const Overlay* overlay = pc.menu_overlay();
    if (!overlay) return render_plain(pc, out, box);
    // The menu changes the picture wholly when it opens, changes or closes.
    const Box whole{0, 0, kWidth, kHeight};
    render_plain(pc.menu_moment(), out, whole);
    render_overlay(pc, *overlay, out);
    return whole;
}

}  // namespace gamepack
