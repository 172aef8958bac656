// The board: the set-up of a game, free cells, the twelve turnstiles, the figure, and
// the screen writes and fills that keep the pixels in step with the working board.
#include <algorithm>
#include <cmath>

#include "turngate/turngate.h"

namespace gamepack {

using namespace turngate;

namespace {

std::string glyph_text(unsigned char code) {
    return std::string(1, static_cast<char>(code));
}

}  // namespace

void Turngate::write_at(int row, int column, const std::string& text) {
    const int last = column + static_cast<int>(text.size()) - 1;
    // The figure is drawn by XOR and covers its own row and the one below. Text printed over it
    // would make the next figure_off leave stray pixels, so it comes off first and goes back
    // after.
    const bool over_figure = figure_shown_ && (row == figure_row_ || row == figure_row_ + 1) &&
                             column <= figure_column_ && last >= figure_column_;
    if (over_figure) figure_off();
    pc.locate(row, column);
    pc.print(text);
    if (over_figure) figure_on();
}

// A second XOR at the same place restores the pixels, so this one call both shows and removes the
// figure. Cells are 8 by 14 pixels: row 3, column 5 starts at (32, 28).
void Turngate::put_figure(int row, int column) {
    pc.graphics().put_xor(8 * (column - 1), 14 * (row - 1), figure_);
}

// Erases at the stored row and column, so it has to run before they change. The flag stops a
// second call from drawing the figure again.
void Turngate::figure_off() {
    if (!figure_shown_) return;
    put_figure(figure_row_, figure_column_);
    figure_shown_ = false;
}

void Turngate::figure_on() {
    if (figure_shown_) return;
    put_figure(figure_row_, figure_column_);
    figure_shown_ = true;
}

void Turngate::fill(int x, int y, int colour, int border) {
    if (before_fill) before_fill(x, y, colour, border);
    pc.graphics().paint(x, y, colour, border);
}

std::optional<std::pair<int, int>> Turngate::random_free_cell(bool uncovered) {
    const auto fits = [&](int r, int c) {
        return board_at(r, c) == kFloor && !(uncovered && covered_by_turnstile(r, c));
    };
    bool any = false;
    for (int r = kTopRow; r <= kBottomRow && !any; ++r) {
        for (int c = kLeftColumn; c <= kRightColumn && !any; ++c) any = fits(r, c);
    }
    // Without this exit the loop below would never end on a board with no fitting cell.
    if (!any) return std::nullopt;
    while (true) {
        const int r = pc.random().draw_between(30, kTopRow, kBottomRow);
        const int c = pc.random().draw_between(80, kLeftColumn, kRightColumn);
        if (fits(r, c)) return std::make_pair(r, c);
    }
}

void Turngate::placing_sound(int row, int column) {
    if (sound_ > 0) tones.sound(std::max(500, 10 * column + row), 0.5);
}

void Turngate::set_up_game() {
    // 1-2.
    pc.cls();
    pc.locate({}, {}, 0);
    step_count_ = 0;
    key_count_ = 0;
    lock_colour_ = 0;
    direction_ = 0;
    gem_count_ = std::min(extra_gems_ + 5, 120.0);
    read_top_score();
    board_ = board_text_;
    positions_.fill(1);
    // Only the flag is cleared: cls has already removed the pixels, and an XOR now would draw
    // them.
    figure_shown_ = false;
    message_countdown_ = 0;
    wide_score_ = wide_best_ = false;

    // 3: the board in colour 3, and the green floor.
    GraphicsScreen& g = pc.graphics();
    pc.color(3, 0);
    for (int r = 1; r <= kRows; ++r) {
        pc.locate(r, 1);
        pc.print(board_[static_cast<size_t>(r - 1)]);
    }
    g.pset(144, 146, 3);
    g.pset(145, 146, 3);
    // A fill that starts on a border pixel paints nothing, so the start pixel first gets a colour
    // other than 3. The floor is painted before the items because this fill runs over every colour
    // but 3.
    g.pset(300, 174, 15);
    fill(300, 174, 10, 3);

    // 4-5: the side panel.
    pc.color(7, 0);
    pc.locate(2, 71);
    pc.print("TURNGATE");
    pc.locate(3, 71);
    pc.print("SCOREBOX");
    pc.locate(13, 71);
    pc.color(2, 0);
    pc.print(glyph_text(kGem));
    pc.color(7, 0);
    pc.print(" GEM ");
    pc.color(2, 0);
    pc.print(glyph_text(kGem));
    pc.color(7, 0);
    pc.locate(14, 72);
    pc.print("COUNT");
    status_display();

    // 6: gems.
    for (int i = 0; i < kGems; ++i) {
        // Gems may lie within a turnstile's reach, where they block it. A cell stops being floor
        // once set, so no later item lands on it.
        const auto cell = random_free_cell(false);
        if (!cell) break;
        const auto [r, c] = *cell;
        set_board(r, c, kGem);
        pc.color(2, 0);
        write_at(r, c, glyph_text(kGem));
        placing_sound(r, c);
        pace_wait(Fixed::from_raw(1000));
    }
    // 7: locks, on cells no turnstile can cover.
    for (int i = 0; i < kLocks; ++i) {
        const int colour = 9 + i % 6;
        const auto cell = random_free_cell(true);
        if (!cell) break;
        const auto [r, c] = *cell;
        const int x = 8 * (c - 1), y = 14 * (r - 1);
        // The board holds a letter, 'A' for colour 9 to 'F' for 14, while the screen shows the
        // lock glyph. Keys use 'a' to 'f' in the same way.
        set_board(r, c, static_cast<unsigned char>(colour + 56));
        pc.color(colour, 0);
        write_at(r, c, glyph_text(kLockGlyph));
        g.box(x, y + 6, x + 6, y + 10, colour);
        fill(x + 2, y + 8, colour - 8, colour);
        placing_sound(r, c);
        pace_wait(Fixed::from_raw(1000));
    }
    // 8: keys, likewise.
    for (int colour = 9; colour <= 14; ++colour) {
        // turn() looks only for gems and the figure before it overwrites cells, so a key it could
        // cover might be wiped from the board.
        const auto cell = random_free_cell(true);
        if (!cell) break;
        const auto [r, c] = *cell;
        const int x = 8 * (c - 1), y = 14 * (r - 1);
        set_board(r, c, static_cast<unsigned char>(colour + 88));
        pc.color(colour, 0);
        write_at(r, c, glyph_text(kKeyGlyph));
        g.box(x + 1, y, x + 6, y + 2, colour);
        placing_sound(r, c);
        pace_wait(Fixed::from_raw(1000));
    }

    // 9: the figure.
    pace_wait(Fixed(1));
    if (const auto cell = random_free_cell(false)) {
        std::tie(figure_row_, figure_column_) = *cell;
        set_board(figure_row_, figure_column_, kFigure);
        figure_on();
    }
    rising_steps(1);

    // 10: five rounds of turns.
    for (int round = 0; round < 5; ++round) {
        for (int k = 1; k <= 12; ++k) turn(k, true);
    }

    // 11.
    pc.color(15, 0);
    // A figure in row 24 reaches into row 25, so the prompt goes through write_at.
    write_at(25, 10, "<< Press cursor key, <SPACE>, or <S>pin when ready >>");
    message_countdown_ = 2;
    speed_flag_ = 1;
    std::string key;
    int16_t code = 0, upper = 0, digit = 0;
    GETKEY(key, code, upper, digit);
}

// Draws turnstile k, 1 to 12, at a new random position or again at its present one. A blocked turn
// returns before the position is stored, but has already used its random number. A non-zero
// lock_colour_ skips the blocking check and draws in colour 3.
void Turngate::turn(int k, bool new_position) {
    const Turnstile& t = kTurnstiles.at(static_cast<size_t>(k - 1));
    int position = positions_[static_cast<size_t>(k - 1)];
    if (new_position) position = pc.random().draw_between(6, 1, 4);
    const bool unlocking = lock_colour_ != 0;
    const int colour =
        unlocking || board_at(t.colour - 3, kSlotColumn) == kPermanent ? 3 : t.colour;

    // The plugs close the ends of the board's walls where they meet the turnstile.
    // They are set before the turn can be blocked: a turnstile that stayed blocked
    // through the set-up would otherwise leave its walls' channels open, and the
    // row-25 restore would run through them and repaint the floor, the gems and the
    // coloured turnstiles.
    GraphicsScreen& g = pc.graphics();
    // A pixel in the centre cell: row 6, column 15 gives (116, 76). The plugs then fall at y 55
    // and 98 and x 87 and 144, just outside the turnstile's three rows and seven columns.
    const int x = 8 * t.column - 4, y = 14 * t.row - 8;
    g.pset(x, y - 21, 3);
    g.pset(x + 28, y, 3);
    g.pset(x, y + 22, 3);
    g.pset(x - 29, y, 3);

    if (!unlocking) {
        // The reach: above, below, and the centre row from C-4 to C+4.
        bool gem = false, figure = false;
        const auto look = [&](int r, int c) {
            gem = gem || board_at(r, c) == kGem;
            figure = figure || board_at(r, c) == kFigure;
        };
        look(t.row - 1, t.column);
        look(t.row + 1, t.column);
        for (int c = t.column - 4; c <= t.column + 4; ++c) look(t.row, c);
        // Both marks are gathered before either is acted on, so a gem wins over the figure and
        // blocks without message or alarm.
        if (gem) return;
        if (figure) {
            pc.color(15, 0);
            write_at(25, 20, " < You are in the doorway! > ");
            message_countdown_ = 2;
            ALARM(sound_);
            return;
        }
        if (sound_ > 0) tones.sound(25 * k + 30, 0.25);
    }
    positions_[static_cast<size_t>(k - 1)] = position;

    // The figure must be off while text and fill change the pixels, and returns only if it was
    // showing.
    const bool shown = figure_shown_;
    figure_off();
    const TurnstileShape& shape = turnstile_shape(position);
    pc.color(colour, 0);
    const auto put = [&](int r, int c, const std::string& text) {
        board_[static_cast<size_t>(r - 1)].replace(static_cast<size_t>(c - 1), text.size(), text);
        pc.locate(r, c);
        pc.print(text);
    };
    put(t.row - 1, t.column, shape.above);
    put(t.row, t.column - 3, shape.middle);
    put(t.row + 1, t.column, shape.below);
    // Only lines in colour 3 bound this fill; it would paint over a turnstile drawn in another
    // colour.
    if (colour == 3) fill(x, y, 10, 3);
    if (shown) figure_on();
}

}  // namespace gamepack
