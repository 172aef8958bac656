// Play on small boards of the tests' own: keys, moves onto every kind of cell, the
// wall samples, turnstiles that are blocked, unlocking, spins and the entrance.
#include <gtest/gtest.h>

#include "support.h"

namespace gamepack::turngate_test {
namespace {

// Each code is 255 plus the key's PC scan code, for example 255 + 72 = 327 for up, which keeps
// these keys apart from characters such as 's' or 9.
constexpr int16_t kUp = 327, kPgUp = 328, kRight = 332, kPgDn = 336, kDown = 335, kEnd = 334,
                  kLeft = 330, kHome = 326;

int tones_at(const Machine& pc, double freq_hz) {
    int n = 0;
    // Exact comparison works because the tests ask for whole-number pitches.
    for (const Stretch& s : pc.sound().copy()) n += s.freq_hz == freq_hz;
    return n;
}

// An open room with the figure at (10, 20) heading in `direction`.
struct Room : Game {
    // The board is drawn before the figure is placed, so the figure lands on a finished screen.
    // Direction 3 is right, which makes (10, 21) the next cell.
    explicit Room(const Board& board = BoardBuilder().rows, int direction = 3) : Game(board) {
        draw_board();
        place_figure(10, 20);
        game.direction_ = direction;
    }
    // Draws a board cell in a colour, as play leaves it on the screen.
    void cell(int row, int column, const std::string& utf8, int colour) {
        // The board stores only a character code, so a wall's colour exists nowhere but on the
        // screen. Both have to be written, or a move would meet a wall of the wrong colour. The
        // text must come to one CP437 byte, since only the first goes on the board.
        const std::string code = cp437(utf8);
        game.set_board(row, column, static_cast<unsigned char>(code[0]));
        game.pc.color(colour, 0);
        game.pc.locate(row, column);
        game.pc.print(code);
    }
    // Held keys live on the board itself, one slot row per colour: colour 9 is row 6, colour 11
    // row 8 and colour 14 row 11.
    void hold_key(int colour) { game.set_board(colour - 3, kSlotColumn, kKeyGlyph); }
    int figures_on_board() const {
        int n = 0;
        for (const std::string& row : game.board_)
            n += static_cast<int>(std::count(row.begin(), row.end(), static_cast<char>(kFigure)));
        return n;
    }
};

TEST(TurngateKeys, DirectionsPaceAndTheMessageCountdown) {
    // Space stops the figure with 0; the other keys run clockwise from up as 1 to up-left as 8.
    const std::vector<std::pair<int16_t, int>> directions = {{32, 0},     {kUp, 1},   {kPgUp, 2},
                                                             {kRight, 3}, {kPgDn, 4}, {kDown, 5},
                                                             {kEnd, 6},   {kLeft, 7}, {kHome, 8}};
    for (const auto& [key, direction] : directions) {
        Room r(BoardBuilder().rows, 5);
        r.game.apply_key(key);
        EXPECT_EQ(r.game.direction_, direction) << key;
    }
    Room r;
    r.game.apply_key('x');
    r.game.apply_key(13);
    EXPECT_EQ(r.game.direction_, 3);
    // Code 9 drives the pace to exactly 0 and code 270 takes it from there to exactly 1, with no
    // overshoot at either end.
    for (int i = 0; i < 40; ++i) r.game.apply_key(9);
    EXPECT_EQ(r.game.pace_, Fixed(0));
    EXPECT_EQ(r.game.speed_flag_, 1);
    EXPECT_EQ(r.game.message_countdown_, 2);
    for (int i = 0; i < 150; ++i) r.game.apply_key(270);
    EXPECT_EQ(r.game.pace_, Fixed(1));
}

TEST(TurngateMoves, EachKindOfCellAheadOfTheFigure) {
    struct Case {
        const char* what;
        std::string cell;
        int colour;
        int key_held;  // 0: none
        int direction;
        bool moves;
        double steps, gems, keys;
    };
    // The target is (10, 21) for direction 3 and (9, 21) for direction 2.
    const std::vector<Case> cases = {
        {"floor", " ", 0, 0, 3, true, 1, 5, 0},
        {"gem", "♦", 2, 0, 3, true, 0, 6, 0},
        {"key", "b", 10, 0, 3, true, 0, 5, 1},
        {"lock", "C", 11, 0, 3, true, -25, 5, 0},
        {"wall in colour 3", "║", 3, 0, 3, false, 5, 5, 0},
        {"coloured wall, key held", "║", 12, 12, 3, true, 1, 5, 0},
        {"coloured wall, no key", "═", 12, 13, 3, false, 0, 5, 0},
        {"diagonal wall, key held", "═", 9, 9, 2, true, 1, 5, 0},
        {"diagonal wall, no key", "║", 9, 0, 2, false, 0, 5, 0},
        {"diagonal wall in colour 3", "═", 3, 0, 2, false, 5, 5, 0},
        {"other box drawing", "╬", 3, 0, 3, false, 0, 5, 0},
    };
    // Counts start at 0 steps, 5 gems and 0 keys. A plain floor cell costs 1 step, a bump into a
    // colour-3 wall 5, and a lock takes 25 off without a key being held. A coloured wall lets the
    // figure through only with the key of its own colour: holding 13 does not open a wall of 12.
    for (const Case& c : cases) {
        Room r(BoardBuilder().rows, c.direction);
        const int row = c.direction == 2 ? 9 : 10;
        r.cell(row, 21, c.cell, c.colour);
        if (c.key_held) r.hold_key(c.key_held);
        r.game.move_figure();
        const auto at = std::make_pair(r.game.figure_row_, r.game.figure_column_);
        EXPECT_EQ(at, c.moves ? std::make_pair(row, 21) : std::make_pair(10, 20)) << c.what;
        EXPECT_EQ(r.game.step_count_, c.steps) << c.what;
        EXPECT_EQ(r.game.gem_count_, c.gems) << c.what;
        EXPECT_EQ(r.game.key_count_, c.keys) << c.what;
        // A move must take the figure from its old cell as it writes the new one, so exactly one
        // is on the board whether or not it moved.
        EXPECT_EQ(r.figures_on_board(), 1) << c.what;
        if (c.moves) {
            EXPECT_EQ(r.game.board_at(10, 20), kFloor) << c.what;
        }
    }
}

TEST(TurngateMoves, AKeyFillsItsSlotAndTheSampleIsNeverReused) {
    Room r;
    r.cell(10, 21, "c", 11);
    r.game.move_figure();
    // The key has colour 11, so its slot is row 11 - 3 = 8. Board, screen text, colour and pixels
    // are checked separately because they are separate records of the slot.
    EXPECT_EQ(r.game.board_at(8, kSlotColumn), kKeyGlyph);
    EXPECT_EQ(r.screen_text(8, kSlotColumn, 1), std::string(1, static_cast<char>(kKeyGlyph)));
    EXPECT_EQ(r.t.pc.cell(8, kSlotColumn).fg, 11);
    EXPECT_EQ(r.cell_pixel(8, kSlotColumn, 1, 0), 11);  // the key's bow, drawn in the slot

    // A keyed pass through a colour-11 wall, then diagonals into the colour-3 frame.
    r.cell(10, 22, "║", 11);
    r.game.move_figure();
    ASSERT_EQ(r.game.figure_column_, 22);
    Room corner(BoardBuilder().rows, 8);
    corner.hold_key(11);
    // Moving the figure by hand takes both steps: figure_off clears it from the screen, and the
    // board cell must be reset as well or two figures would be left on the board.
    corner.game.figure_off();
    corner.game.set_board(10, 20, kFloor);
    corner.place_figure(2, 2);
    corner.game.move_figure();
    EXPECT_EQ(std::make_pair(corner.game.figure_row_, corner.game.figure_column_),
              std::make_pair(2, 2));
    // The frame's walls cost a bump; its corner stops the figure without one.
    corner.game.direction_ = 7;
    corner.game.move_figure();
    corner.game.direction_ = 1;
    corner.game.move_figure();
    // The corner adds 0 and the left and top walls 5 each, so the total is 10. The key of colour
    // 11 does not open the colour-3 frame.
    EXPECT_EQ(corner.game.step_count_, 10);
}

TEST(TurngateMoves, TheFigureNeverLeavesThePlayAreaThroughAGapInTheFrame) {
    BoardBuilder b;
    // These gaps hold the same blank as floor, so the cell's content cannot stop the figure; the
    // limits of rows 2 to 24 and columns 2 to 69 have to. The last two starts below face parts of
    // the frame that are whole.
    b.put(10, 1, " ").put(1, 20, " ").put(10, 70, " ");
    for (const auto& [row, column, direction] : std::vector<std::tuple<int, int, int>>{
             {10, 2, 7}, {2, 20, 1}, {10, 69, 3}, {2, 20, 8}, {24, 30, 5}}) {
        Room r(b.rows, direction);
        r.game.figure_off();
        r.game.set_board(10, 20, kFloor);
        r.place_figure(row, column);
        // Repeated moves also catch a figure that is held once and slips out on a later try.
        for (int i = 0; i < 3; ++i) r.game.move_figure();
        EXPECT_EQ(std::make_pair(r.game.figure_row_, r.game.figure_column_),
                  std::make_pair(row, column))
            << row << "," << column << " direction " << direction;
    }
}

TEST(TurngateMoves, BumpsSoundOnlyOnUncolouredWalls) {
    Room plain;
    plain.game.sound_ = 2;
    plain.cell(10, 21, "║", 3);
    plain.game.move_figure();
    for (const double f : {110.0, 125.0, 150.0, 175.0, 200.0, 300.0})
        EXPECT_EQ(tones_at(plain.t.pc, f), 1) << f;
    Room coloured;
    // The same sound setting as in the first room, so the silence can be put down to the wall's
    // colour.
    coloured.game.sound_ = 2;
    coloured.cell(10, 21, "║", 13);
    coloured.game.move_figure();
    EXPECT_TRUE(coloured.t.pc.sound().copy().empty());
}

TEST(TurngateUnlock, ScoresTwentyFiveAndLeavesTheFigureWhole) {
    Room r;
    r.game.status_display();
    EXPECT_EQ(r.game.score_, 725);
    r.cell(10, 21, "A", 9);
    r.game.move_figure();
    // The score is refreshed here before it is read. It falls as steps rise, so the lock's -25
    // steps lift it from 725 to 750.
    r.game.status_display();
    EXPECT_EQ(r.game.score_, 750);
    EXPECT_EQ(r.game.gem_count_, 5);
    EXPECT_EQ(r.game.board_at(10, 21), kFigure);
    // The room took the lock's colour; every turnstile was redrawn in colour 3.
    EXPECT_EQ(r.cell_pixel(5, 5, 4, 7), 9);
    for (const Turnstile& t : kTurnstiles) {
        // Rows and columns count from 1 but the strings from 0, so this takes the seven columns
        // centred on the turnstile: for centre 38, index 34 is column 35 and the piece ends at 41.
        EXPECT_EQ(r.game.board_[t.row - 1].substr(t.column - 4, 7), turnstile_shape(1).middle);
        EXPECT_EQ(r.t.pc.cell(t.row, t.column).fg, 3);
    }
    // Taking the figure off leaves no trace of it: the fill never painted into it.
    r.game.figure_off();
    for (int dy = 0; dy < 14; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            ASSERT_EQ(r.cell_pixel(10, 20, dx, dy), 0) << dx << "," << dy;
            ASSERT_EQ(r.cell_pixel(10, 21, dx, dy), 0) << dx << "," << dy;
        }
    }
    // The cell below is filled right up to its top pixel row, so the blank cells above are not
    // blank because the fill stayed away.
    for (int dx = 0; dx < 8; ++dx) EXPECT_EQ(r.cell_pixel(11, 21, dx, 0), 9) << dx;
}

TEST(TurngateTurn, ABlockedTurnKeepsItsPositionAndSoundsOnlyTheDoorwayAlarm) {
    struct Case {
        const char* what;
        int row, column;
        unsigned char code;
        bool doorway;
    };
    // Turnstile 5 has its centre at (13, 38).
    const std::vector<Case> cases = {
        {"gem above", 12, 38, kGem, false},
        {"gem at the reach's end", 13, 42, kGem, false},
        {"figure below", 14, 38, kFigure, true},
        {"figure beside the arm", 13, 34, kFigure, true},
    };
    for (const Case& c : cases) {
        Room r;
        r.game.turn(5, false);  // position 1 on the screen
        // The positions are stored from index 0, so turnstile 5 is entry 4. Passing false redraws
        // the stored position without turning, which puts shape 2 on both board and screen.
        r.game.positions_[4] = 2;
        r.game.turn(5, false);
        // The room's own figure is removed so that the obstacle of the case is the only thing in
        // the way.
        r.game.figure_off();
        r.game.set_board(10, 20, kFloor);
        if (c.code == kFigure) {
            // The figure needs place_figure so that its recorded row and column agree with the
            // board; a gem is only a board cell.
            r.place_figure(c.row, c.column);
        } else {
            r.game.set_board(c.row, c.column, c.code);
        }
        // Set after the redraws above, so the tones counted below come from the blocked turns.
        r.game.sound_ = 2;
        const Board before = r.game.board_;
        // The arms cover columns 35 to 41, yet an obstacle at 34 or 42 blocks them too. None of
        // the twenty requests may change the position or the board.
        for (int i = 0; i < 20; ++i) r.game.turn(5, true);
        EXPECT_EQ(r.game.positions_[4], 2) << c.what;
        EXPECT_EQ(r.game.board_, before) << c.what;
        // The turning tone depends on the turnstile's number, 25 * 5 + 30 = 155 Hz here, so its
        // absence shows that no turn was carried out.
        EXPECT_EQ(tones_at(r.t.pc, 25 * 5 + 30), 0) << c.what;
        EXPECT_EQ(tones_at(r.t.pc, 2700) > 0, c.doorway) << c.what;
        EXPECT_EQ(r.screen_text(25, 20, 29) == " < You are in the doorway! > ", c.doorway)
            << c.what;
        // An unlock then redraws the shape that was shown.
        r.game.lock_colour_ = 9;
        r.game.turn(5, false);
        EXPECT_EQ(r.game.board_[12].substr(34, 7), turnstile_shape(2).middle) << c.what;
    }
}

TEST(TurngateSpin, NoGemEndsTheGameOneGemPlacesOneMore) {
    Room none;
    none.game.gem_count_ = 0;
    // A true result ends the game; with no gem to spend, asking for a spin does that.
    EXPECT_TRUE(none.game.apply_key('s'));

    Room one;
    one.game.gem_count_ = 1;
    const auto gems = [&] {
        int n = 0;
        for (const std::string& row : one.game.board_)
            n += static_cast<int>(std::count(row.begin(), row.end(), static_cast<char>(kGem)));
        return n;
    };
    const int before = gems();
    EXPECT_FALSE(one.game.apply_key('S'));
    EXPECT_EQ(one.game.gem_count_, 0);
    // The gem spent on the spin reappears on the board as a new one, so the count there rises by
    // exactly 1.
    EXPECT_EQ(gems(), before + 1);

    // With no blank cell left, the spin places nothing and ends.
    Board full = BoardBuilder().rows;
    // Index 1 is column 2, so this fills the whole inside of the frame. A spin that kept looking
    // for a blank cell would never return.
    for (int r = 2; r <= 24; ++r) full[r - 1].replace(1, 68, std::string(68, '#'));
    Room packed(full);
    packed.game.gem_count_ = 3;
    EXPECT_FALSE(packed.game.spin());
    // The gem is spent even though none could be placed: 3 becomes 2.
    EXPECT_EQ(packed.game.gem_count_, 2);
}

TEST(TurngateEntrance, BelowOneThousandTheFigureIsSentElsewhere) {
    Room low;
    low.cell(10, 21, "*", 3);
    // Set directly, without status_display, so that the move is judged by this very score.
    low.game.score_ = 999;
    EXPECT_FALSE(low.game.move_figure());
    // The entrance must outlast the visit: the figure is put elsewhere and not written over it,
    // and its old cell becomes floor. Where it lands is not fixed, so the check below only asks
    // that the recorded position and the board agree.
    EXPECT_EQ(low.game.board_at(10, 21), kEntrance);
    EXPECT_EQ(low.game.board_at(10, 20), kFloor);
    EXPECT_EQ(low.figures_on_board(), 1);
    EXPECT_EQ(low.game.board_at(low.game.figure_row_, low.game.figure_column_), kFigure);
    EXPECT_EQ(low.game.direction_, 0);
    EXPECT_EQ(low.screen_text(25, 20, 48), " < Your score is too low for Winner's Circle! > ");
    EXPECT_EQ(low.screen_text(20, 74, 1), "*");
    EXPECT_EQ(low.t.pc.cell(20, 74).fg, 12);
    EXPECT_EQ(low.game.message_countdown_, 2);

    Room high;
    high.cell(10, 21, "*", 3);
    // The limit itself is enough, so 1000 enters where 999 was turned away.
    high.game.score_ = 1000;
    EXPECT_TRUE(high.game.move_figure());
}

TEST(TurngateStep, AKeyWhileAMessageShowsRestoresRowTwentyFive) {
    // Direction 0 keeps the figure still, and the space pushed below asks for 0 again, so the step
    // has no move or bump that could disturb row 25.
    Room r(BoardBuilder().rows, 0);
    r.game.pc.color(15, 0);
    r.game.write_at(25, 20, " < You are in the doorway! > ");
    r.game.message_countdown_ = 2;
    r.t.push_now(" ");
    EXPECT_FALSE(r.game.play_step());
    // The key ends the message at once, taking the countdown from 2 straight to 0.
    EXPECT_EQ(r.game.message_countdown_, 0);
    // The message was written to the screen only, so the board's row 25 still holds the frame and
    // serves as the source for the repair.
    EXPECT_EQ(r.screen_text(25, 1, 80), r.game.board_[24]);
    EXPECT_EQ(r.t.pc.cell(25, 20).fg, 3);
    // The frame's channel on row 25 is green again.
    EXPECT_EQ(r.cell_pixel(25, 30, 4, 6), 10);
}

}  // namespace
}  // namespace gamepack::turngate_test
