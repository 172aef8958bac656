// Play: the steps of a game, its keys, the moves of the figure, walls, keys, locks,
// gems, the Winner's Circle entrance, and the spin.
#include <algorithm>
#include <cmath>

#include "turngate/turngate.h"

namespace gamepack {

using namespace turngate;

namespace {

// Both tables are indexed by direction: 4 (PgDn) gives row +1 and column +1, 7 (Left) gives column
// -1 alone. Entry 0 moves nowhere.
constexpr std::array<int, 9> kRowStep{0, -1, -1, 0, 1, 1, 1, 0, -1};
constexpr std::array<int, 9> kColumnStep{0, 0, 1, 1, 1, 0, -1, -1, -1};

bool in_play_area(int row, int column) {
    return row >= kTopRow && row <= kBottomRow && column >= kLeftColumn && column <= kRightColumn;
}

}  // namespace

void Turngate::play_game() {
    while (!play_step()) {
    }
}

// direction_ outlives the step, so the figure walks on without further keys until Space or a
// blocked move. When apply_key or move_figure ends the game, status_display is skipped and
// end_game gets the score_ from before this step.
bool Turngate::play_step() {
    int16_t width = 80;
    // 1.
    key_code_ = 0;
    LASTKEY(key_text_, key_code_, key_upper_, key_digit_);
    // Only a step with a key counts down, so a message stays until the player acts. Set to 2, the
    // count falls to 1 at the next key and row 25 is restored later in that same step, unless the
    // key is Tab or Shift+Tab, which sets it to 2 again.
    if (key_code_ != 0 && message_countdown_ > 0) {
        --message_countdown_;
        PACE(width, pace_, speed_flag_);
    }
    // 2-4.
    if (apply_key(key_code_)) return true;
    if (move_figure()) return true;
    // 5-8.
    status_display();
    if (message_countdown_ == 1) {
        message_countdown_ = 0;
        restore_row_25();
    }
    PACE(width, pace_, speed_flag_);
    return key_code_ == keycode::kEsc || score_ <= 0;
}

bool Turngate::apply_key(int16_t code) {
    switch (code) {
        case keycode::kTab:
            // The pace is held between 0 and 1. From the starting raw value of 3000, thirty
            // presses of Tab bring the wait down to 0.
            pace_ = std::max(Fixed(0), pace_ - Fixed::from_raw(100));
            speed_flag_ = 1;
            message_countdown_ = 2;
            break;
        case keycode::kShiftTab:
            pace_ = std::min(Fixed(1), pace_ + Fixed::from_raw(100));
            speed_flag_ = 1;
            message_countdown_ = 2;
            break;
        case 'S':
        case 's':
            return spin();
        case keycode::kSpace:
            direction_ = 0;
            break;
        case keycode::kUp:
            direction_ = 1;
            break;
        case keycode::kPgUp:
            direction_ = 2;
            break;
        case keycode::kRight:
            direction_ = 3;
            break;
        case keycode::kPgDn:
            direction_ = 4;
            break;
        case keycode::kDown:
            direction_ = 5;
            break;
        case keycode::kEnd:
            direction_ = 6;
            break;
        case keycode::kLeft:
            direction_ = 7;
            break;
        case keycode::kHome:
            direction_ = 8;
            break;
        default:
            break;
    }
    return false;
}

// Reads the wall's colour from the screen, since the board holds only its glyph. The base point is
// pixel (3, 7) of the figure's cell: row 10, column 10 gives (75, 133), and moving right samples
// (82, 133), two pixels into the next cell. Direction 0 must be ruled out by the caller.
int Turngate::wall_sample(int direction) const {
    const int x = 8 * figure_column_ - 5, y = 14 * figure_row_ - 7;
    int colour = 0;
    switch (direction) {
        case 1:
            colour = pc.graphics().point(x, y - 14);
            break;
        case 3:
            colour = pc.graphics().point(x + 7, y);
            break;
        case 5:
            colour = pc.graphics().point(x, y + 12);
            break;
        case 7:
            colour = pc.graphics().point(x - 5, y);
            break;
        default: {
            // A diagonal move samples the wall cell it moves into at (3, 7), a pixel
            // that both wall glyphs light.
            const int r = figure_row_ + kRowStep[static_cast<size_t>(direction)];
            const int c = figure_column_ + kColumnStep[static_cast<size_t>(direction)];
            colour = pc.graphics().point(8 * (c - 1) + 3, 14 * (r - 1) + 7);
        }
    }
    return colour < 9 ? 0 : colour;
}

// The target cell's code decides what happens. Each case that lets the figure in sets kind above
// 0; a kind left at 0 means it stays where it is. Only the entrance can end the game here.
bool Turngate::move_figure() {
    if (direction_ == 0) return false;
    const int row = figure_row_ + kRowStep[static_cast<size_t>(direction_)];
    const int column = figure_column_ + kColumnStep[static_cast<size_t>(direction_)];
    GraphicsScreen& g = pc.graphics();
    const unsigned char code = board_at(row, column);
    // The figure never leaves the play area, whatever the frame is made of: beyond it
    // only a wall counts, for the bump.
    const bool inside = in_play_area(row, column);
    if (!inside && code != kVertical && code != kHorizontal) return false;
    int kind = 0;
    if (code == kEntrance) {
        write_at(row, column, " ");
        // figure_off must run while figure_row_ and figure_column_ still name the old cell,
        // because drawing is by exclusive-or and has to hit the same pixels twice.
        figure_off();
        const int old_row = figure_row_, old_column = figure_column_;
        figure_row_ = row;
        figure_column_ = column;
        figure_on();
        if (score_ >= 1000) return true;
        pc.color(12, 0);
        pc.locate(20, 74);
        pc.print("*");
        ALARM(sound_);
        write_at(25, 20, " < Your score is too low for Winner's Circle! > ");
        message_countdown_ = 2;
        // The old cell is freed before the draw, so it can be picked again. The entrance keeps its
        // code on the board and can be tried again later.
        set_board(old_row, old_column, kFloor);
        // The image drawn on the entrance stays there; the figure starts afresh.
        figure_shown_ = false;
        const auto cell = random_free_cell(false);
        std::tie(figure_row_, figure_column_) = cell ? *cell : std::make_pair(old_row, old_column);
        set_board(figure_row_, figure_column_, kFigure);
        figure_on();
        direction_ = 0;
        // Clearing the key also drops an Esc pressed in this step, since play_step tests key_code_
        // after the move.
        key_code_ = 0;
        return false;
    }
    if (code == kVertical || code == kHorizontal) {
        const int colour = wall_sample(direction_);
        // A plain wall costs 5 steps, which is 5 points, and stops the figure. A coloured wall
        // lets it through if the matching key is in its slot, and otherwise blocks without cost.
        // Colour 9 looks in slot row 6, colour 14 in row 11.
        if (colour == 0) {
            step_count_ += 5;
            rising_steps(1);
        } else if (inside && colour <= 14 && board_at(colour - 3, kSlotColumn) == kKeyGlyph) {
            kind = 1;
            step_count_ += 1;
        }
    } else if (code == kFloor) {
        kind = 1;
        step_count_ += 1;
    } else if (code >= 'a' && code <= 'f') {
        kind = 1;
        key_count_ += 1;
        // The letters 'a' to 'f' give colours 9 to 14, the same as 'A' to 'F' less 56 for the
        // locks. 'a' is 97, so colour 9 and slot row 6.
        const int colour = code - 88;
        const int slot_row = colour - 3;
        const int top = 14 * (slot_row - 1);
        pc.color(colour, 0);
        write_at(slot_row, kSlotColumn, std::string(1, static_cast<char>(kKeyGlyph)));
        g.box(569, top, 574, top + 2, colour);
        // This board entry, not the glyph on the screen, is what the wall test above reads to see
        // whether a key is held.
        set_board(slot_row, kSlotColumn, kKeyGlyph);
        key_tune();
    } else if (code >= 'A' && code <= 'F') {
        kind = 2;
        // Taking off 25 steps adds 25 points to the score.
        step_count_ -= 25;
        unlock(code - 56, row, column);
    } else if (code == kGem) {
        kind = 3;
        gem_count_ += 1;
        gem_chime(figure_row_, figure_column_);
    }
    if (kind == 0) return false;

    const int x = 8 * (column - 1), y = 14 * (row - 1);
    // A glyph left in the cell would mix with the figure's exclusive-or image, so a cell with
    // pixel (4, 6) lit is blanked first. The click sounds only if its corner pixel is lit too.
    if (g.point(x + 4, y + 6) != 0) {
        if (g.point(x, y) != 0) CLICKS(sound_, in(1.0f));
        write_at(row, column, " ");
    }
    set_board(figure_row_, figure_column_, kFloor);
    set_board(row, column, kFigure);
    figure_off();
    figure_row_ = row;
    figure_column_ = column;
    figure_on();
    return false;
}

void Turngate::unlock(int colour, int row, int column) {
    lock_colour_ = colour;
    // A message or the pace display on row 25 breaks the frame's bottom line; it is
    // restored first, so that the fill cannot run out of the board.
    if (row_25_disturbed()) {
        message_countdown_ = 0;
        restore_row_25();
    }
    // The figure comes off before the redraws and the fill, which would paint into it.
    figure_off();
    for (int k = 1; k <= 12; ++k) turn(k, false);
    // The seed is the last pixel column of the cell left of the lock, two pixels below its top: a
    // lock at row 10, column 20 gives (151, 128). The fill stops at colour 3, the frame's colour.
    fill(8 * (column - 1) - 1, 14 * (row - 1) + 2, colour, 3);
    sweep(5);
    // The fill may have painted the figure's cell, so it is blanked before the figure is drawn
    // back on it.
    write_at(figure_row_, figure_column_, " ");
    figure_on();
    lock_colour_ = 0;
}

// Costs one gem, and true means there was none to spend, which ends the game. The gates get 3 to 6
// rounds of twelve turns, then a gem is placed on a random free cell if there is one.
bool Turngate::spin() {
    if (gem_count_ <= 0) return true;
    gem_count_ -= 1;
    int rounds = 0;
    do {
        // Rounds to a whole number and draws again outside 3 to 6: 0.44 gives 4 and is kept, 0.9
        // gives 9 and is not.
        rounds = static_cast<int>(std::nearbyint(pc.random().next() * 10));
    } while (rounds < 3 || rounds > 6);
    for (int round = 0; round < rounds; ++round) {
        for (int k = 1; k <= 12; ++k) turn(k, true);
    }
    if (const auto cell = random_free_cell(false)) {
        set_board(cell->first, cell->second, kGem);
        pc.color(2, 0);
        write_at(cell->first, cell->second, std::string(1, static_cast<char>(kGem)));
    }
    return false;
}

bool Turngate::row_25_disturbed() const {
    for (int c = 1; c <= kColumns; ++c) {
        const Cell& cell = pc.cell(kRows, c);
        // Colour counts as well as character, because the fill is held in by pixels of colour 3:
        // the right glyph in another colour would still let it out.
        if (cell.ch != static_cast<unsigned char>(board_[kRows - 1][c - 1]) || cell.fg != 3 ||
            cell.bg != 0) {
            return true;
        }
    }
    return false;
}

void Turngate::restore_row_25() {
    const bool shown = figure_shown_;
    // The figure's feet can overhang into this row, so it is taken off before the reprint and put
    // back only if it was shown on entry.
    figure_off();
    pc.color(3, 0);
    pc.locate(25, 1);
    pc.print(board_[kRows - 1]);
    fill(4, 340, 10, 3);
    if (shown) figure_on();
}

}  // namespace gamepack
