// One game of Rollgrid: the maze, the balls, the ticks that roll them, sinking into
// holes, and the score.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rollgrid/rollgrid.h"

namespace gamepack {

using namespace rollgrid;
using namespace keycode;

namespace {

constexpr int kCentreRow = 13, kCentreColumn = 40;
// The box is 3 rows by 7 columns, 21 cells, so it cannot hold all 25 balls at once.
constexpr int kBoxTop = 12, kBoxBottom = 14, kBoxLeft = 37, kBoxRight = 43;
constexpr char kBallGlyph = '\x02';  // ☻

const Fixed kIntervalStep = Fixed::from_raw(1000);  // 0.1 s
const Fixed kIntervalMin = Fixed::from_raw(1000);
const Fixed kIntervalMax = Fixed(1);

int sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace

// Rows are filled out because put_ball and step_ball write to the working maze by index, which
// needs columns 1 to 80 to exist.
void Rollgrid::set_master(const std::array<std::string, kMazeRows>& rows) {
    master_ = rows;
    for (std::string& row : master_) {
        if (row.size() < static_cast<size_t>(kMazeColumns)) row.resize(kMazeColumns, kBeyond);
    }
}

// draw_maze must come before place_balls, since it restores the working maze and forgets the old
// balls. Ball count and tilts start afresh for each game, but the tick interval carries over from
// the last one.
Rollgrid::GameEnd Rollgrid::play_game() {
    draw_maze();
    pc.color(9, 3);
    print_at(1, 35, " ROLLGRID ");
    pc.locate({}, {}, 0);
    pc.color(14, 3);
    place_balls();
    wait_start_key();
    balls_left_ = kBalls;
    row_tilt_ = 0;
    column_tilt_ = 0;
    return play_ticks();
}

void Rollgrid::draw_maze() {
    pc.locate(1, 1, 0);
    pc.color(0, 3);
    for (int row = 1; row <= kMazeRows; ++row) {
        maze_[row - 1] = master_[row - 1];
        print_at(row, 1, maze_[row - 1]);
    }
    balls_ = {};
}

void Rollgrid::place_balls() {
    Random& random = pc.random();
    for (int ball = 1; ball <= kBalls; ++ball) {
        std::string mode = "MF";
        int16_t note = static_cast<int16_t>(std::nearbyint(random.next() * 100 / 5 + 40));
        int16_t length = 32;
        PLAYNOTE(sound_, mode, note, length, tempo_);
        int row = 0, column = 0;
        do {
            double r = 0, c = 0;
            // A draw outside the area is thrown away before rounding, so rounding cannot leave
            // rows 3 to 23: 22.7 becomes 23, while 23.2 is drawn again.
            do r = random.next() * 28;
            while (r < kPlaceTop || r > kPlaceBottom);
            do c = random.next() * 85;
            while (c < kPlaceLeft || c > kPlaceRight);
            row = static_cast<int>(std::nearbyint(r));
            column = static_cast<int>(std::nearbyint(c));
        } while (cell(row, column) != kFree);
        put_ball(ball, row, column);
    }
}

// The maze stores kBall while the screen shows the face glyph. The caller must pick a free cell,
// since whatever it held is overwritten.
void Rollgrid::put_ball(int ball, int row, int column) {
    maze_[row - 1][column - 1] = kBall;
    pc.color(14, 3);
    print_at(row, column, std::string(1, kBallGlyph));
    balls_[ball] = Ball{static_cast<int16_t>(row), static_cast<int16_t>(column)};
}

void Rollgrid::wait_start_key() {
    pc.color(15, 3);
    print_at(25, 25, " < Press any <KEY> to start  > ");
    int16_t code = 0, upper = 0, digit = 0;
    do GETKEY(answer_, code, upper, digit);
    while (code == 0);
    reprint_row(25);
}

Rollgrid::GameEnd Rollgrid::play_ticks() {
    int16_t upper = 0, digit = 0;
    for (;;) {
        int16_t code = 0;
        for (int ball = 1; ball <= kBalls; ++ball) {
            if (balls_[ball].row == 0) continue;
            // Keys are read once for each ball still in play, so a tilt change acts on this ball
            // and the later ones within the same tick.
            GETKEY(answer_, code, upper, digit);
            if (code == kEsc) return GameEnd{code, 0, balls_left_};
            if (code == kSpace) {
                // Space ends the game only with a ball on the centre cell and at least 10 in the
                // box.
                if (cell(kCentreRow, kCentreColumn) == kBall) {
                    const int counted = count_centre();
                    if (counted > 9)
                        return GameEnd{code, static_cast<int16_t>(counted), balls_left_};
                }
            } else {
                apply_key(code);
            }
            if (balls_[ball].row == kCentreRow && balls_[ball].column == kCentreColumn &&
                count_centre() > 9) {
                pc.color(15, 3);
                print_at(25, 24, "< Press <SPACE> to register Win >");
            }
            // step_ball draws in the current colour, which the message above or an earlier ball's
            // sinking may have changed.
            pc.color(14, 3);
            move_ball(ball);
        }
        // With the centre cell empty no win can be registered, so printing the maze row wipes the
        // message.
        if (cell(kCentreRow, kCentreColumn) == kFree) reprint_row(25);
        PACE(shared.SCREENWIDTH, interval_, show_interval_);
        if (balls_left_ == 0) return GameEnd{code, 0, 0};
    }
}

void Rollgrid::apply_key(int16_t code) {
    auto tilt_rows = [this](float by) { row_tilt_ = std::clamp(row_tilt_ + by, -2.0f, 2.0f); };
    auto tilt_columns = [this](float by) {
        column_tilt_ = std::clamp(column_tilt_ + by, -5.0f, 5.0f);
    };
    switch (code) {
        case kUp:
            tilt_rows(-0.5f);
            break;
        case kDown:
            tilt_rows(0.5f);
            break;
        case kLeft:
            tilt_columns(-1);
            break;
        case kRight:
            tilt_columns(1);
            break;
        case kHome:
            tilt_rows(-0.5f);
            tilt_columns(-1);
            break;
        case kPgUp:
            tilt_rows(-0.5f);
            tilt_columns(1);
            break;
        case kEnd:
            tilt_rows(0.5f);
            tilt_columns(-1);
            break;
        case kPgDn:
            tilt_rows(0.5f);
            tilt_columns(1);
            break;
        case kTab:
            // From the starting 0.4 s one Tab gives 0.3 s. The lower limit also matters to
            // score_of, which divides by the interval.
            interval_ = std::max(interval_ - kIntervalStep, kIntervalMin);
            show_interval_ = 1;
            break;
        case kShiftTab:
            interval_ = std::min(interval_ + kIntervalStep, kIntervalMax);
            show_interval_ = 1;
            break;
        default:
            break;
    }
}

// Alternates column and row steps, rounding a half tilt up to a full step. With a column tilt of 3
// and a row tilt of 1.5, s = 0 and 1 try both directions and s = 2 only the column: 3 column and 2
// row steps. A blocked step does not stop the rest, but a sunk ball must stop at once, as its
// position is now 0, 0.
void Rollgrid::move_ball(int ball) {
    const int dr = sign(row_tilt_), dc = sign(column_tilt_);
    const float rows = std::fabs(row_tilt_), columns = std::fabs(column_tilt_);
    const float n = std::max(rows, columns);
    for (int s = 0; s <= n; ++s) {
        if (columns > s && step_ball(ball, 0, dc) == Step::kSank) return;
        if (rows > s && step_ball(ball, dr, 0) == Step::kSank) return;
    }
}

Rollgrid::Step Rollgrid::step_ball(int ball, int dr, int dc) {
    Ball& b = balls_[ball];
    const int row = b.row + dr, column = b.column + dc;
    const char next = cell(row, column);
    if (next == kHole) {
        int16_t k = static_cast<int16_t>(ball), r = static_cast<int16_t>(row),
                c = static_cast<int16_t>(column);
        BALLSINK(k, r, c);
        return Step::kSank;
    }
    // Only stored cells can be kFree, as cell gives wall outside the maze, so the writes below
    // stay within it. Another ball blocks just like a wall.
    if (next != kFree) return Step::kBlocked;
    print_at(b.row, b.column, " ");
    maze_[b.row - 1][b.column - 1] = kFree;
    b.row = static_cast<int16_t>(row);
    b.column = static_cast<int16_t>(column);
    maze_[row - 1][column - 1] = kBall;
    print_at(row, column, std::string(1, kBallGlyph));
    return Step::kMoved;
}

// The row and column are the hole's. The sinking is drawn there on screen only, so the working
// maze keeps the hole for further balls, and the last print restores its look in the maze's
// colours. Clearing the ball sets its row to 0, which makes play_ticks pass over it.
void Rollgrid::BALLSINK(int16_t& ball, int16_t& row, int16_t& column) {
    if (sound_ != 0) tones.sound(200, 5);
    Ball& b = balls_[ball];
    print_at(b.row, b.column, " ");
    maze_[b.row - 1][b.column - 1] = kFree;
    b = Ball{};
    --balls_left_;

    const std::string shade_light(1, kHole), shade_dark(1, static_cast<char>(178));  // ░ ▓
    pc.color(15, 0);
    print_at(row, column, std::string(1, kBallGlyph));
    DELAY(in(Fixed(1)));
    pc.color(12, 3);
    print_at(row, column, shade_dark);
    DELAY(in(Fixed::from_raw(5000)));
    pc.color(7, 3);
    print_at(row, column, shade_light);
    DELAY(in(Fixed::from_raw(2000)));
    pc.color(12, 3);
    print_at(row, column, shade_dark);
    DELAY(in(Fixed::from_raw(5000)));
    pc.color(0, 3);
    print_at(row, column, shade_light);
}

int Rollgrid::count_centre() const {
    int count = 0;
    for (int row = kBoxTop; row <= kBoxBottom; ++row)
        for (int column = kBoxLeft; column <= kBoxRight; ++column)
            if (cell(row, column) == kBall) ++count;
    return count;
}

// Treating everything outside as wall lets step_ball look one cell past an edge without a check of
// its own.
char Rollgrid::cell(int row, int column) const {
    if (row < 1 || row > kMazeRows || column < 1) return kBeyond;
    const std::string& text = maze_[row - 1];
    return column <= static_cast<int>(text.size()) ? text[column - 1] : kBeyond;
}

void Rollgrid::reprint_row(int row) {
    pc.color(0, 3);
    print_at(row, 1, maze_[row - 1]);
}

namespace {

// 10 per gathered ball and 2 off per lost one; a game lost with every ball scores -50.
int base_score(const Rollgrid::GameEnd& end) {
    // Only a win registered with Space counts the box: 12 counted with 22 left gives 120 - 6 =
    // 114.
    const int counted = end.key == kSpace ? end.counted : 0;
    if (end.balls_left == 0) return -50;
    return 10 * counted + 2 * (end.balls_left - kBalls);
}

constexpr int kPerfect = 190;

}  // namespace

int16_t Rollgrid::score_of(const GameEnd& end) const {
    int score = base_score(end);
    if (score == kPerfect) score = 200;
    // score / interval, to the nearest integer with halves to even, in whole numbers.
    const int64_t numerator = int64_t{score} * Fixed::kScale, denominator = interval_.raw();
    // Division truncates towards zero, so the remainder decides whether to go one further away
    // from it. A score of 114 at 0.8 s is 1140000 / 8000 = 142 remainder 4000, a tie, and the even
    // 142 stays; -50 at 0.3 s is -166 remainder -2000 and becomes -167.
    int64_t quotient = numerator / denominator, remainder = numerator % denominator;
    if (remainder != 0) {
        const int64_t twice = 2 * std::abs(remainder);
        const int64_t away = numerator < 0 ? -1 : 1;
        if (twice > denominator || (twice == denominator && quotient % 2 != 0)) quotient += away;
    }
    return static_cast<int16_t>(std::clamp<int64_t>(quotient, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

void Rollgrid::score_game(const GameEnd& end) {
    const int counted = end.key == kSpace ? end.counted : 0;
    reprint_row(25);
    if (end.key == kEsc) return;
    if (counted > 18) {
        pc.color(10, 3);
        print_at(24, 31, " CONGRATULATIONS! ");
    }
    int16_t score = score_of(end);
    // Tests the base score because score has already been raised to 200 and divided by the
    // interval.
    if (base_score(end) == kPerfect) {
        print_at(25, 28, " That's a perfect score! ");
    }
    pc.color(14, 3);
    print_at(1, 35, " ROLLGRID ");
    std::string title = "ROLLGRID";
    float frame_scheme = 7, text_scheme = 1;
    TOPTEN(title, player_name_, interval_, score, best_, frame_scheme, text_scheme);
}

}  // namespace gamepack
