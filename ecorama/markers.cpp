// Markers on the board, the player rack, the cell cursor by keys and mouse, and the
// placement of the first markers of a game.
#include <algorithm>

#include "console/numfmt.h"
#include "ecorama/ecorama.h"

namespace gamepack {

using namespace ecorama;

// Draws the marker and stores its size, nothing else. PLACEMARKER adds the owner and the counts;
// INCREASE calls this directly, because growth changes neither.
void Ecorama::DRAWMARKER(int player, int size, int row, int column) {
    GraphicsScreen& g = pc.graphics();
    const Zone& zone = kZones[static_cast<size_t>(players_[static_cast<size_t>(player)].type)];
    const Point p = centre(row, column);
    const int x = p.x, y = p.y;
    g.circle(x, y, 12, zone.contrast);
    // The ring has to be closed before this, as it bounds both fills. The start point, 8 pixels
    // left of the centre, lies inside the radius of 12.
    g.paint(x - 8, y, 0, zone.contrast);
    // The digit goes on the colour the disc is filled with below, which also fills the
    // digit's loops: the marker holds no black pixel that a fill bounded by black could
    // not repaint, and the text of the cell has the colours the picture shows.
    const std::string digits = std::to_string(size);
    pc.color(zone.contrast, zone.colour);
    at(text_row(row), text_column(row, column), digits.substr(digits.size() - 1));
    // The sizes singled out are those whose digit has a closed loop. The stroke has to come before
    // the last fill, whose only boundary is the contrast colour.
    if (size == 0) {
        g.line(x - 1, y - 3, x - 1, y + 5, 5);
    } else if (size == 4 || size == 6 || size >= 8) {
        g.line(x, y, x - 1, y + 4, 5);
    }
    g.paint(x - 8, y, zone.colour, zone.contrast);
    size_[row][column] = static_cast<float>(size);
}

void Ecorama::clear_digit(int row, int column, int colour) {
    pc.color(colour, colour);
    at(text_row(row), text_column(row, column), " ");
}

// Neither the cell nor the reserve is checked here: the callers choose an empty cell. The counts
// change opposite to REMOVEMARKER, so a move across the board, one removal and one placement,
// leaves them as they were.
void Ecorama::PLACEMARKER(int player, int size, int row, int column) {
    DRAWMARKER(player, size, row, column);
    owner_[row][column] = static_cast<float>(player);
    size_[row][column] = static_cast<float>(size);
    Player& p = players_[static_cast<size_t>(player)];
    p.reserve -= 1;
    p.on_board += 1;
    SHOWRACK(player);
}

// player is a result: the owner, read before the cell is cleared. For an empty cell it is 0 and no
// count changes. A captured marker also returns to its owner's reserve.
void Ecorama::REMOVEMARKER(int16_t& player, int row, int column) {
    player = static_cast<int16_t>(owner_[row][column]);
    GraphicsScreen& g = pc.graphics();
    const Point z = zone_pixel(row, column);
    // The ground colour is read from the screen, not from a table. The fill then covers ring, disc
    // and digit up to the black border, so a black pixel within the marker would leave a remnant.
    const int colour = g.point(z.x, z.y);
    g.paint(z.x, z.y, colour, 0);
    clear_digit(row, column, colour);
    owner_[row][column] = 0;
    size_[row][column] = 0;
    if (player >= 1 && player <= kMaxPlayers) {
        Player& p = players_[static_cast<size_t>(player)];
        p.reserve += 1;
        p.on_board -= 1;
        SHOWRACK(player);
    }
}

// Redraws all slots, used or not, and remembers the highlight. With 0 no name is bright and the
// bottom box takes the colour of kZones[0].
void Ecorama::SHOWRACK(int highlighted) {
    GraphicsScreen& g = pc.graphics();
    rack_drawn_ = true;
    rack_highlight_ = highlighted;
    for (int i = 1; i <= kMaxPlayers; ++i) {
        const Player& p = players_[static_cast<size_t>(i)];
        if (p.type != 0) {
            pc.color(i == highlighted ? 15 : 3, 0);
            // A slot is two text rows of 14 pixels, the 28 in the box formulas: slot 1 has rows 11
            // and 12 and a box from y 139 to 167.
            at(2 * i + 9, 75, kZones[static_cast<size_t>(p.type)].name);
            pc.color(15, 0);
            at(2 * i + 10, 76, format_number("[##]", p.moves));
            // The blanks between the reserve and the moves take away what a long
            // message on the row above the board's foot left there.
            at(2 * i + 10, 71, format_number("###", p.reserve) + "  ");
        } else {
            pc.color(15, 0);
            at(2 * i + 9, 75, "      ");
            at(2 * i + 10, 71, "   \xb3     ");
        }
        g.box(553, 28 * i + 111, 639, 28 * i + 139, 15);
        g.box(553, 28 * i + 111, 588, 28 * i + 124, 15);
        g.paint(555, 28 * i + 113, kZones[static_cast<size_t>(p.type)].colour, 15);
    }
    g.line(588, 140, 588, 307, 15);
    // A long message row runs on into the bottom box, which covers it: the letters
    // under the box go (the one its edge cuts too), and do not bound its fill.
    pc.color(15, 0);
    for (int row = 23; row <= 25; ++row)
        for (int c = 70; c <= 80; ++c)
            if (const unsigned char ch = pc.cell(row, c).ch; ch != 0 && ch != ' ') at(row, c, " ");
    // Drawn after the letters are blanked, since a blank in column 70 cuts the edge at x 553, and
    // before the fill, which needs a closed edge.
    g.box(553, 308, 639, 349, 15);
    const int type = highlighted >= 1 && highlighted <= kMaxPlayers
                         ? players_[static_cast<size_t>(highlighted)].type
                         : 0;
    g.paint(555, 310, kZones[static_cast<size_t>(type)].colour, 15);
}

// Draws the image in the corner, copies it and removes it by XOR with itself. The copy starts at
// 4, 4 and the centre is 12, 10, hence the x - 8 and y - 6 where PICKCELL shows it.
void Ecorama::MAKECURSORIMAGE() {
    GraphicsScreen& g = pc.graphics();
    g.circle(12, 10, 8, 15);
    g.circle(12, 10, 7, 15);
    cursor_image_ = g.get(4, 4, 20, 16);
    g.put_xor(4, 4, cursor_image_);
}

// Mouse functions 5 and 6 report a button's presses and releases since the last call and reset the
// count, so asking once for each button throws the old clicks away.
void Ecorama::forget_clicks() {
    if (shared.MOUSEPRESENT == 0) return;
    for (int16_t b = 0; b < 3; ++b) {
        int16_t ax = 5, bx = b, cx = 0, dx = 0;
        MOUSECALL(ax, bx, cx, dx);
        ax = 6, bx = b;
        MOUSECALL(ax, bx, cx, dx);
    }
}

// Once a wait has been cut short, woke stays true and the second wait of the blink is skipped, so
// the input is handled without delay.
void Ecorama::blink_wait(bool& woke, double seconds) {
    if (!woke) woke = pc.wait_s_or_mouse(seconds);
}

// Returns only on Enter, Esc or Space, with the cell in row and column, where the cursor also
// starts. In mode 0 a circle sits on a cell and x, y is its centre; in mode 1 the image follows
// the mouse. Whether the cell suits is for the caller to test.
void Ecorama::PICKCELL(int16_t& row, int16_t& column, int16_t& key) {
    GraphicsScreen& g = pc.graphics();
    const bool mouse = shared.MOUSEPRESENT != 0;
    // 1.
    int mode = 0;
    Point p = centre(row, column);
    int x = p.x, y = p.y;
    if (mouse) {
        // The mouse is put on the circle; otherwise step 3 would see a difference and take it for
        // a movement.
        MOUSEMOVE(in(int16_t(x)), in(int16_t(y)));
        // Clicks from before the cursor appeared do not count.
        forget_clicks();
    }
    // Draws over the circle in the colour found 17 pixels left of the centre, just outside its
    // radius of 15.
    auto erase_circle = [&] { g.circle(x, y, 15, g.point(x - 17, y)); };
    // XOR draws and removes with the same call, so each call flips image_shown_. The position is
    // kept, because x and y may have changed by the time the image is hidden.
    auto toggle_image = [&](int ix, int iy) {
        image_x_ = ix, image_y_ = iy;
        g.put_xor(ix, iy, cursor_image_);
        image_shown_ = !image_shown_;
        if (image_shown_ && cursor_watch) cursor_watch("image", ix, iy);
    };
    auto hide_image = [&] {
        if (image_shown_) toggle_image(image_x_, image_y_);
    };
    for (;;) {
        // 2: a key, or a click taken where its button went down.
        std::string text;
        int16_t k = 0, upper = 0, digit = 0;
        LASTKEY(text, k, upper, digit);
        if (k != 0 && last_key_clicked) {
            // The circle goes before the cursor moves to where the button went down.
            if (mode == 0) erase_circle();
            x = click_place.x, y = click_place.y;
            mode = 1;
        }
        // 3: the blink.
        if (k == 0) {
            if (cursor_watch) cursor_watch("blink", x, y);
            bool woke = false;
            blink_wait(woke, 0.15);
            if (mode == 0)
                erase_circle();
            else
                hide_image();
            blink_wait(woke, 0.07);
            if (mouse) {
                int16_t mx = 0, my = 0;
                MOUSEPOS(mx, my);
                // 500 stands for a moved mouse and passes through the steps below like a key.
                if (mx != x || my != y) k = 500;
            }
        }
        // 4.
        if (k > 0) {
            if (mode == 0) {
                erase_circle();
            } else {
                hide_image();
                const CellRef cell = CELLOF(x, y);
                row = static_cast<int16_t>(cell.row), column = static_cast<int16_t>(cell.column);
            }
        }
        // 5.
        const int e = row % 2 == 0 ? 1 : 0;
        switch (k) {
            case keycode::kEnter:
            case keycode::kEsc:
            case keycode::kSpace: {
                mode = 0;
                const CellRef cell = CELLOF(x, y);
                row = static_cast<int16_t>(cell.row), column = static_cast<int16_t>(cell.column);
                break;
            }
            case 500: {
                mode = 1;
                int16_t mx = 0, my = 0;
                MOUSEPOS(mx, my);
                x = mx, y = my;
                break;
            }
            case keycode::kUp:
                mode = 0, row -= 2;
                break;
            // Neighbouring rows are offset, so the column of a diagonal step depends on the row:
            // PgUp from row 4, column 3 gives 3, 4, but from row 5, column 3 it gives 4, 3.
            case keycode::kPgUp:
                mode = 0, row -= 1, column += e;
                break;
            case keycode::kRight:
                mode = 0, column += 1;
                break;
            case keycode::kPgDn:
                mode = 0, row += 1, column += e;
                break;
            case keycode::kDown:
                mode = 0, row += 2;
                break;
            case keycode::kEnd:
                mode = 0, row += 1, column -= 1 - e;
                break;
            case keycode::kLeft:
                mode = 0, column -= 1;
                break;
            case keycode::kHome:
                mode = 0, row -= 1, column -= 1 - e;
                break;
            default:
                break;
        }
        // 6.
        if (k > 0) {
            // A step over the edge is pulled back, not refused: Home from row 1, column 3 gives 0,
            // 2 and then 1, 2, one cell to the left.
            x = std::clamp(x, 35, 515);
            y = std::clamp(y, 20, 272);
            row = std::clamp<int16_t>(row, 1, kRows);
            column = std::clamp<int16_t>(column, 1, kColumns);
        }
        // 7.
        if (mode == 0) {
            p = centre(row, column);
            x = p.x, y = p.y;
            if (mouse) MOUSEMOVE(in(int16_t(x)), in(int16_t(y)));
            const int under = g.point(x - 17, y);
            g.circle(x, y, 15, under == 14 || under == 10 ? 0 : 15);
        } else if (!image_shown_) {
            toggle_image(x - 8, y - 6);
        }
        // 8.
        if (k == keycode::kEnter || k == keycode::kEsc || k == keycode::kSpace) {
            p = centre(row, column);
            x = p.x, y = p.y;
            erase_circle();
            hide_image();
            key = k;
            return;
        }
    }
}

void Ecorama::place_at_random(int player, int count) {
    Player& p = players_[static_cast<size_t>(player)];
    // count is the total wanted on the board, not a number to add. PLACEMARKER raises on_board and
    // so ends the loop; the inner draw ends only if an empty cell is left.
    while (p.on_board < count) {
        int r = 0, c = 0;
        do {
            DRAWCELL(draws_);
            r = static_cast<int>(draws_[19]);
            c = static_cast<int>(draws_[8]);
        } while (owner_[r][c] != 0);
        PLACEMARKER(player, marker_size_, r, c);
    }
}

void Ecorama::place_first_markers() {
    // Half, rounded up: 15 gives 7.5 + 0.5 = 8, and 16 gives 8.5, cut to 8.
    const int half = static_cast<int>(humans_allot_ / 2.0 + 0.5);
    for (int n = 0; n < player_count_; ++n) {
        const int who = (first_ - 1 + n) % player_count_ + 1;
        Player& p = players_[static_cast<size_t>(who)];
        blank_rows(22, 25);
        SHOWRACK(who);
        pc.color(7, 0);
        pc.locate(22, 1, 0);
        pc.print_line("Each player must now place half of their markers on the Biosphere.");
        pc.locate(23, 1, 0);
        pc.color(15, 0);
        bool at_random = true;
        if (is_computer(who)) {
            pc.newline();
            pc.print("It's my turn.");
            wait(1);
        } else {
            pc.print_line(p.name + ", ");
            pc.print("would you like me to position your markers at random");
            ask();
            at_random = last_answer_ == "Y" || last_code_ == keycode::kEnter;
        }
        if (at_random) {
            place_at_random(who, half);
            continue;
        }
        blank_rows(22, 25);
        int count = half;
        while (p.on_board < half) {
            pc.locate(24, 10, 0);
            pc.color(15, 0);
            pc.print_line(p.name + ", place" + number_item(count) + "markers on the Biosphere. ");
            pc.color(7, 0);
            pc.print("Position cursor and press <ENTER>.");
            int16_t key = 0;
            do {
                // An occupied cell brings the cursor back, since PLACEMARKER would overwrite the
                // owner unchecked.
                PICKCELL(cursor_row_, cursor_column_, key);
            } while (owner_[cursor_row_][cursor_column_] != 0);
            BEEPS(sound_, in(1.0f));
            PLACEMARKER(who, marker_size_, cursor_row_, cursor_column_);
            --count;
        }
    }
}

}  // namespace gamepack
