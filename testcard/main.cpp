// The test card: every glyph, every colour pair, the last key in its raw form with
// the shift state, a tone, and a graphics page. Built on the virtual PC alone.
//
// Keys: M plays a 440 Hz tone, Enter switches between the text page and the
// graphics page, D draws a small ring there, P shows the mouse, Esc ends.
#include <cstdio>
#include <string>

#include "console/cp437.h"
#include "console/machine.h"
#include "console/program.h"
#include "tones/tones.h"

namespace gamepack {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

class Testcard {
  public:
    explicit Testcard(Machine& pc) : pc_(pc), tones_(pc) {}

    void run() {
        draw_text_page();
        for (;;) {
            if (mouse_on_) show_mouse(false);
            const std::string key = pc_.inkey();
            if (key.empty()) continue;
            last_key_ = key;
            shift_ = pc_.shift_state();
            ++keys_taken_;
            show_key();
            if (key == "\x1b") return;
            if (key == "m" || key == "M") tones_.play("T120 O3 L4 A");
            if (key == "\r") switch_page();
            if (key == "p" || key == "P") start_mouse();
            if ((key == "d" || key == "D") && graphics_) draw_ring();
        }
    }

  private:
    void write(int row, int column, const std::string& text, int fg = 7, int bg = 0) {
        pc_.locate(row, column);
        pc_.color(fg, bg);
        pc_.print(text);
    }

    // The last key, the shift state and the count on their rows (graphics: lower).
    void show_key() {
        std::string raw = "none";
        if (last_key_.size() == 1) {
            const auto ch = static_cast<unsigned char>(last_key_[0]);
            raw = "character " + std::to_string(ch) + " '" + last_key_ + "'";
        } else if (last_key_.size() == 2) {
            raw = "0 and scan code " + std::to_string(static_cast<unsigned char>(last_key_[1]));
        }
        char shift[8];
        std::snprintf(shift, sizeof shift, "%04X", shift_);
        std::string line = "Last key: " + raw;
        line.resize(40, ' ');
        line += "Shift state: " + std::string(shift) + "  Keys: " + std::to_string(keys_taken_);
        line.resize(79, ' ');
        write(graphics_ ? 23 : 21, 1, line, 15, 0);
    }

    // The mouse: reset, kept one character cell inside the screen's edges.
    void start_mouse() {
        int16_t ax = 0, bx = 0, cx = 0, dx = 0;
        pc_.mouse_call(ax, bx, cx, dx);
        if (ax == 0) {
            write(mouse_row(), 1, "Mouse: no driver answers", 15, 0);
            return;
        }
        ax = 7, cx = kMouseLeft, dx = kMouseRight;
        pc_.mouse_call(ax, bx, cx, dx);
        ax = 8, cx = kMouseTop, dx = kMouseBottom;
        pc_.mouse_call(ax, bx, cx, dx);
        mouse_on_ = true;
        show_mouse(true);
    }

    // The pointer and its buttons, when they changed (or `always`).
    void show_mouse(bool always) {
        int16_t ax = 3, bx = 0, cx = 0, dx = 0;
        pc_.mouse_call(ax, bx, cx, dx);
        if (!always && cx == mouse_x_ && dx == mouse_y_ && bx == mouse_buttons_) return;
        mouse_x_ = cx, mouse_y_ = dx, mouse_buttons_ = bx;
        std::string line = "Mouse: x " + std::to_string(cx) + ", y " + std::to_string(dx) +
                           ", buttons " + std::to_string(bx) + "  (range " +
                           std::to_string(kMouseLeft) + "-" + std::to_string(kMouseRight) + " by " +
                           std::to_string(kMouseTop) + "-" + std::to_string(kMouseBottom) + ")";
        line.resize(79, ' ');
        write(mouse_row(), 1, line, 15, 0);
    }
    int mouse_row() const { return graphics_ ? 24 : 22; }

    void draw_text_page() {
        graphics_ = false;
        pc_.color(7, 0);
        pc_.cls();
        pc_.locate(1, 1, 0);
        std::string title = cp437(" TESTCARD ─ the virtual PC");
        title.resize(80, ' ');
        write(1, 1, title, 15, 1);
        write(2, 1, "Glyphs 00-FF, 32 a row:");
        for (int block = 0; block < 8; ++block) {
            std::string row{kHex[block * 2], kHex[0], ' '};
            for (int i = 0; i < 32; ++i) {
                row += static_cast<char>(block * 32 + i);
                row += ' ';
            }
            write(3 + block, 1, row);
        }
        write(11, 1, "Colours: foreground 0-F across, background 0-7 down:");
        for (int bg = 0; bg < 8; ++bg) {
            write(12 + bg, 1, std::string{'b', 'g', kHex[bg], ' '});
            for (int fg = 0; fg < 16; ++fg)
                write(12 + bg, 5 + fg * 4, std::string{' ', kHex[fg], kHex[bg], ' '}, fg, bg);
        }
        write(24, 1, "M: tone A (440 Hz)    Enter: graphics page    P: mouse    Esc: end");
        show_key();
        if (mouse_on_) show_mouse(true);
        if (!notice_.empty()) write(25, 1, notice_, 14, 0);
    }

    void draw_graphics_page() {
        graphics_ = true;
        pc_.color(15, 0);
        pc_.cls();
        GraphicsScreen& g = pc_.graphics();
        write(1, 1, "Graphics page: Enter returns to the text page, Esc ends", 15, 0);
        // The 16 palette colours, framed.
        for (int i = 0; i < 16; ++i) {
            g.fill_box(i * 40 + 2, 20, i * 40 + 37, 60, i);
            g.box(i * 40 + 1, 19, i * 40 + 38, 61, 15);
            write(6, i * 5 + 2, std::string{kHex[i]}, 15, 0);
        }
        // Lines in a fan.
        for (int i = 0; i < 16; ++i) g.line(20, 270, 20 + i * 16, 90, i == 0 ? 8 : i);
        // Boxes, one filled.
        g.box(300, 90, 420, 180, 14);
        g.fill_box(310, 100, 410, 170, 2);
        // A circle filled up to its border.
        g.circle(520, 150, 60, 12);
        g.paint(520, 150, 9, 12);
        // A block copied off the screen and put back elsewhere by exclusive-or.
        const PixelBlock block = g.get(300, 90, 420, 180);
        g.put_xor(300, 200, block);
        g.put_xor(330, 230, block);
        write(21, 1, "Above: palette 0-F, lines, boxes, a filled circle, exclusive-or puts", 7, 0);
        show_key();
        if (mouse_on_) show_mouse(true);
    }

    // A small ring with a dot in the middle, a step further along each time (five rows
    // of eleven right of the exclusive-or puts, then over again in the next colour):
    // a change of a few pixels.
    void draw_ring() {
        GraphicsScreen& g = pc_.graphics();
        const int x = 470 + 14 * (rings_ % 11), y = 206 + 14 * (rings_ / 11 % 5);
        const int colour = rings_ / 55 % 15 + 1;
        g.circle(x, y, 5, colour);
        g.pset(x, y, colour);
        ++rings_;
    }

    void switch_page() {
        if (graphics_) {
            pc_.set_screen(ScreenMode::kText);
            draw_text_page();
            return;
        }
        if (!pc_.set_screen(ScreenMode::kGraphics)) {
            notice_ = "This display has no graphics screen.";
            write(25, 1, notice_, 14, 0);
            return;
        }
        draw_graphics_page();
    }

    static constexpr int16_t kMouseLeft = 8, kMouseRight = 631, kMouseTop = 14, kMouseBottom = 335;

    Machine& pc_;
    Tones tones_;
    bool mouse_on_ = false;
    int16_t mouse_x_ = -1, mouse_y_ = -1, mouse_buttons_ = -1;
    std::string last_key_;
    uint16_t shift_ = 0;
    int keys_taken_ = 0;
    int rings_ = 0;
    bool graphics_ = false;
    std::string notice_;
};

}  // namespace
}  // namespace gamepack

int main(int argc, char** argv) {
    return gamepack::run_program("testcard", argc, argv, [](gamepack::Machine& pc) {
        gamepack::Testcard card(pc);
        card.run();
    });
}
