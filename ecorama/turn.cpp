// A player's turn: the spin of the drum, the move phase with its move check, the help
// for a stuck player, and the growth of a marker.
#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "ecorama/ecorama.h"
#include "tones/music.h"

namespace gamepack {

using namespace ecorama;

namespace {
// A 64th note at tempo 64: how long the drum shows each step when no note sounds.
constexpr double kSpinStepS = 60.0 / 64.0 / 16.0;
// How long the computer's remark stays before its move is made.
constexpr double kComputerPauseS = 0.8;
}  // namespace

// result is the label on the fifth line when the last of n steps is drawn: (n + 4) % 8, so 16
// steps give 4. Of the 49 lengths from 16 to 64, seven are multiples of 8 and each other remainder
// has six, so even draws favour 4 slightly.
void Ecorama::SPIN(float& sound, int16_t& result) {
    Random& random = pc.random();
    int n = 0;
    do {
        n = static_cast<int>(std::floor(random.next() * 75));
    } while (n < 16 || n > 64);
    int label = 0;
    for (int step = 0; step < n; ++step) {
        // The eight lines take label once round, back to where it began; the extra 1 after the
        // step is what rolls the drum by one line.
        for (int line = 0; line <= 7; ++line) {
            label = (label + 1) % 8;
            pc.color(kZones[static_cast<size_t>(label)].colour, 0);
            at(line + 2, 71, spin_label(label));
            if (line == 4) result = static_cast<int16_t>(label);
            // Drawn after the sixth line, whose text begins at y 84 and would wipe the bottom
            // edge.
            if (line == 5) pc.graphics().box(560, 69, 631, 84, 14);
        }
        // The step lasts as long as its note.
        double step_s = kSpinStepS;
        std::string prefix = "MB";
        int16_t note = 9, length = 67, tempo = 64;
        if (sound > 0) {
            MusicState state = tones.state();
            const std::vector<Note> notes = parse_music("MBN9", state);
            if (!notes.empty())
                step_s = static_cast<double>(notes[0].sound_us + notes[0].gap_us) / 1e6;
        }
        SOUNDNOTE(sound, prefix, note, length, tempo);
        wait(step_s);
        label = (label + 1) % 8;
    }
}

// The spin decides between HARVEST (0), FAMINE (7) and 1 to 6 moves for move_phase. False means
// the game is to end, by Esc at the prompt or from move_phase; true means the turn is done.
bool Ecorama::TAKETURN() {
    Player& p = players_[static_cast<size_t>(current_)];
    // 1.
    float population = 0;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            if (owner_[r][c] == current_) population += size_[r][c];
    p.population = population;
    // 2.
    pc.color(15, 0);
    blank_rows(22, 25);
    // Moves left from a turn given up lapse here, and HARVEST, which adds to moves, starts the
    // current player from 0.
    p.moves = 0;
    SHOWRACK(current_);
    pc.locate(24, 10, 0);
    pc.print("It's your turn " + p.name + ".  Press <ENTER> to spin.");
    // 3.
    for (;;) {
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        LASTKEY(key, code, upper, digit);
        if (code == keycode::kEnter) break;
        if (code == keycode::kEsc) return false;
    }
    // 4.
    int16_t result = 0;
    SPIN(sound_, result);
    blank_rows(22, 25);
    if (result == 0) {
        HARVEST();
        return true;
    }
    if (result == 7) {
        FAMINE();
        return true;
    }
    p.moves = result;
    reset_search();
    SHOWRACK(current_);
    return move_phase();
}

// Repeats choice and CHECKMOVE until the moves are used up; a refused destination costs none, so
// the loop asks again. False ends the game, true only the turn.
bool Ecorama::move_phase() {
    Player& p = players_[static_cast<size_t>(current_)];
    while (p.moves > 0) {
        pc.color(15, 0);
        blank_rows(22, 25);
        pc.locate(23, 1, 0);
        // The computer presses no key, so Enter is set beforehand: CHECKMOVE carries out a move
        // only with it.
        int16_t key = keycode::kEnter;
        int16_t row = 0, column = 0, row2 = 0, column2 = 0;
        if (is_computer(current_)) {
            computer_quit_ = false;
            COMPUTERMOVE(row, column, row2, column2);
            if (computer_quit_) return false;
            // Its remark stays a moment, so that the players can follow its moves.
            wait(kComputerPauseS);
        } else if (fits_moves(current_) && !has_move(current_)) {
            // His markers that the moves can carry cannot move, and the help of an
            // invalid choice is drawn only when none fits the moves: he passes the rest
            // of the turn, as the computer gives its moves up.
            pc.color(14, 0);
            pc.print(p.name + ", you can't find a move!   ");
            p.moves = 0;
            for (int i = 0; i < 3; ++i) tones.beep();
            wait(2);
            SHOWRACK(current_);
            return true;
        } else {
            pc.print(p.name + ", position the circle to select marker to move,");
            pc.newline();
            pc.print("then press <ENTER>.");
            PICKCELL(cursor_row_, cursor_column_, key);
            row = cursor_row_, column = cursor_column_;
        }
        CHECKMOVE(row, column, key, row2, column2);
        if (key == keycode::kEsc) {
            // The first Esc gives up the rest of the turn. Another one ends the game, even in a
            // later turn, unless the invalid-source branch of CHECKMOVE has set escapes back to 0.
            if (p.escapes != 0) return false;
            p.escapes += 1;
            return true;
        }
    }
    return true;
}

// Pure geometry: 1 for a step to a neighbour, 2 for a jump, 0 for anything else; edges and
// occupants are left to move_allowed. e shifts the diagonal columns on even rows: the diagonal
// neighbours of 4, 3 lie in columns 3 and 4, those of 5, 3 in columns 2 and 3.
int Ecorama::move_kind(int r, int c, int r1, int c1) {
    const int e = r % 2 == 0 ? 1 : 0;
    const int steps[6][2] = {{r - 2, c},     {r + 2, c},         {r - 1, c + e},
                             {r + 1, c + e}, {r - 1, c - 1 + e}, {r + 1, c - 1 + e}};
    // Two diagonal steps leave one even and one odd row, so together they change the column by
    // exactly 1 and e is not needed.
    const int jumps[6][2] = {{r - 4, c},     {r + 4, c},     {r - 2, c + 1},
                             {r + 2, c + 1}, {r - 2, c - 1}, {r + 2, c - 1}};
    for (const auto& s : steps)
        if (s[0] == r1 && s[1] == c1) return 1;
    for (const auto& j : jumps)
        if (j[0] == r1 && j[1] == c1) return 2;
    return 0;
}

// Has a meaning only for a jump. From 4, 3 to 2, 4, e is 1, so the column is 3 + 1 = 4 and the row
// 4 - 1 = 3.
CellRef Ecorama::jumped_cell(int r, int c, int r1, int c1) {
    const int e = r % 2 == 0 ? 1 : 0;
    int jc = c;
    if (c1 > c) jc = c + e;
    if (c1 < c) jc = c - (1 - e);
    return {r + (r1 - r) / 2, jc};
}

namespace {
bool on_board(int r, int c) {
    return r >= 1 && r <= kRows && c >= 1 && c <= kColumns;
}
}  // namespace

// A step needs an empty cell on the board. A jump also needs a marker in between: his own of any
// size, or another's no larger than the one that moves, so a 3 may jump a 3 but not a 4. The edge
// test comes first because it guards the array access.
bool Ecorama::move_allowed(int player, int row, int column, int row2, int column2) const {
    if (!on_board(row2, column2) || owner_[row2][column2] != 0) return false;
    const int kind = move_kind(row, column, row2, column2);
    if (kind != 2) return kind == 1;
    const CellRef over = jumped_cell(row, column, row2, column2);
    const float m = size_[over.row][over.column];
    return m != 0 && (owner_[over.row][over.column] == player || !(m > size_[row][column]));
}

bool Ecorama::fits_moves(int player) const {
    const float moves = players_[static_cast<size_t>(player)].moves;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            if (owner_[r][c] == player && !(size_[r][c] > moves)) return true;
    return false;
}

// True at the first legal step or jump of a marker the moves can pay for. It asks move_allowed, as
// CHECKMOVE does, so both agree on what is legal.
bool Ecorama::has_move(int player) {
    const float moves = players_[static_cast<size_t>(player)].moves;
    for (int16_t r = 1; r <= kRows; ++r) {
        for (int16_t c = 1; c <= kColumns; ++c) {
            if (owner_[r][c] != player || size_[r][c] > moves) continue;
            for (int16_t d = 1; d <= 6; ++d) {
                // dir is a fresh copy for each call. Its value afterwards decides what is tested:
                // the near cell when it is not 0, the far one only when it is above 0.
                int16_t dir = d, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                float parity = 0;
                NEIGHBOURS(r, c, dir, parity, r1, c1, r2, c2);
                if (dir != 0 && move_allowed(player, r, c, r1, c1)) return true;
                if (dir > 0 && move_allowed(player, r, c, r2, c2)) return true;
            }
        }
    }
    return false;
}

void Ecorama::CHECKMOVE(int16_t& row, int16_t& column, int16_t& key, int16_t& row2,
                        int16_t& column2) {
    Player& p = players_[static_cast<size_t>(current_)];
    // A cell off the board, such as the 0, 0 move_phase starts with, counts as nobody's and ends
    // in the invalid-source branch.
    const bool source_on_board = on_board(row, column);
    int s = source_on_board ? static_cast<int>(size_[row][column]) : 0;
    const int owner = source_on_board ? static_cast<int>(owner_[row][column]) : 0;
    const bool valid = owner == current_ && s <= p.moves;
    if (valid && key == keycode::kEnter) {
        // 2: the destination.
        if (!is_computer(current_)) {
            pc.locate(23, 1, 0);
            pc.color(15, 0);
            BEEPS(sound_, in(1.0f));
            pc.print(p.name + ", position the circle to select your destination,");
            row2 = row, column2 = column;
            int16_t end_key = 0;
            PICKCELL(row2, column2, end_key);
            cursor_row_ = row2, cursor_column_ = column2;
        }
        if (move_allowed(current_, row, column, row2, column2)) {
            const int kind = move_kind(row, column, row2, column2);
            const CellRef over = jumped_cell(row, column, row2, column2);
            // Read now, because REMOVEMARKER clears the cell. A 3 that jumps an opponent's 2 costs
            // 3 moves, scores 2 and lands as a 4; over an own marker it stays a 3 and the other
            // remains.
            const int m = kind == 2 ? static_cast<int>(size_[over.row][over.column]) : 0;
            const int o = kind == 2 ? static_cast<int>(owner_[over.row][over.column]) : 0;
            p.moves -= static_cast<float>(s);
            int16_t who = 0;
            REMOVEMARKER(who, row, column);
            BEEPS(sound_, in(2.0f));
            if (kind == 2 && o != current_) {
                p.score += static_cast<float>(m);
                REMOVEMARKER(who, over.row, over.column);
                s += 1;
                tones.sound(350, 3);
            }
            PLACEMARKER(current_, s, row2, column2);
        } else {
            pc.locate(25, 15, 0);
            ALARM(sound_);
            pc.print("Not valid move!");
            wait(2);
        }
        return;
    }
    if (valid) return;

    // 4: an invalid source.
    pc.locate(25, 15, 0);
    ALARM(sound_);
    const bool any = fits_moves(current_);
    int smallest = 0;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            if (owner_[r][c] != current_) continue;
            const int size = static_cast<int>(size_[r][c]);
            if (smallest == 0 || size < smallest) smallest = size;
        }
    }
    blank_rows(22, 25);
    if (!any) {
        DRAWEVENT(draw_limit_, draws_);
        pc.locate(23, 10, 0);
        // Case 1 raises the moves to a marker's size: with 2 moves, a smallest marker of 4 and a
        // cell that is not his, he gets 4. The other cases set them to 0, which ends the loop in
        // move_phase.
        switch (static_cast<int>(draws_[3])) {
            case 1:
                pc.color(9, 0);
                pc.print("You've been granted 'Divine Intervention'!  ");
                // The size of the cell chosen when it is his, else of his smallest marker.
                p.moves = static_cast<float>(owner == current_ ? s : smallest);
                SHOWRACK(current_);
                p.escapes = 0;
                break;
            case 2:
                pc.color(14, 0);
                ALARM(sound_);
                pc.print("You can't move!  ");
                p.moves = 0;
                break;
            default:
                pc.color(14, 0);
                ALARM(sound_);
                pc.print("I think you're stuck!  ");
                p.moves = 0;
                break;
        }
    }
    pc.locate(24, 10, 0);
    if (owner != current_) pc.print("That's not your marker!");
    if (p.moves < s) pc.print("You don't have enough moves!");
    wait(2);
    p.escapes = 0;
}

// A marker below 7 can always grow. A 7 or 8 can only when the average size is above 6: with 3
// markers the population must exceed 18. At 9 growth stops.
bool Ecorama::increase_allowed(int player, int row, int column) const {
    const Player& p = players_[static_cast<size_t>(player)];
    const float s = size_[row][column];
    if (s > 8) return false;
    return s < 7 || p.population > 6 * p.on_board;
}

// False for a player without markers too, so the growing loops in HARVEST end for him as well.
bool Ecorama::can_grow_any(int player) const {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            if (owner_[r][c] == player && increase_allowed(player, r, c)) return true;
    return false;
}

// A refusal shows a message and costs no move. On success population rises at once, so the next
// increase_allowed counts the growth, and DRAWMARKER stores the new size.
void Ecorama::INCREASE(int16_t& player, int16_t& row, int16_t& column) {
    Player& p = players_[static_cast<size_t>(player)];
    if (increase_allowed(player, row, column)) {
        BEEPS(sound_, in(1.0f));
        p.population += 1;
        p.moves -= 1;
        SHOWRACK(player);
        DRAWMARKER(player, static_cast<int>(size_[row][column]) + 1, row, column);
        return;
    }
    pc.locate(23, 5, 0);
    pc.color(14, 0);
    pc.print("Not valid move!");
    ALARM(sound_);
    wait(3);
    at(23, 5, std::string(15, ' '));
}

}  // namespace gamepack
