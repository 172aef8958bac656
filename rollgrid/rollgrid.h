#pragma once
// Rollgrid, the maze game: twenty-five balls in a maze on the text screen, rolled by
// tilting the maze, to be gathered in the centre box without losing them in holes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/fixed.h"
#include "console/machine.h"
#include "library.h"
#include "rollgrid/data_file.h"

namespace gamepack {

class Rollgrid : public Library {
  public:
    explicit Rollgrid(Machine& pc);

    // Start-up to the end of the program; leaves with ProgramExit.
    void run();

    // How one game ended.
    struct GameEnd {
        int16_t key = 0;      // the key code that ended it (27 Esc, 32 a registered win)
        int16_t counted = 0;  // balls in the centre box at a registered win
        int16_t balls_left = 0;
    };

    // ---- the pieces of a game, which tests drive on a small maze of their own
    // Loads the master maze (rows 1 to 25) used by every game. A row shorter than 80
    // characters is filled out with wall, so that the screen shows what the maze holds
    // and reprinting row 25 wipes the whole message line.
    void set_master(const std::array<std::string, rollgrid::kMazeRows>& rows);
    // One game from its set-up to its end, without the score box.
    GameEnd play_game();
    // Scores a finished game and shows the score box; nothing for a game ended by Esc.
    void score_game(const GameEnd& end);
    // Draws the master maze as the working maze, with no balls.
    void draw_maze();
    // Puts ball `ball` (1-25) on a free cell and draws it.
    void put_ball(int ball, int row, int column);
    void move_ball(int ball);
    // Ticks until the game ends.
    GameEnd play_ticks();
    // Applies one key code to the tilts and the tick interval.
    void apply_key(int16_t code);
    // The number of balls on the cells of the centre box.
    int count_centre() const;
    // The character of a cell of the working maze; wall outside the maze.
    char cell(int row, int column) const;
    int16_t score_of(const GameEnd& end) const;

    void TITLETUNE(float& sound, int16_t& count, std::string& tune, int16_t& tempo);
    void PLAYNOTE(float& sound, std::string& mode, int16_t& note, int16_t& length, int16_t& tempo);
    void BALLSINK(int16_t& ball, int16_t& row, int16_t& column);

    struct Ball {
        int16_t row = 0, column = 0;  // row 0: gone
    };

    // Program-wide state.
    float sound_ = 2;
    Fixed interval_ = Fixed::from_raw(4000);  // the tick interval, 0.1 s to 1.0 s
    std::array<std::string, rollgrid::kMazeRows> master_{};
    std::array<std::string, rollgrid::kMazeRows> maze_{};  // the working maze: the truth
    std::string tune_;
    int16_t tempo_ = 0;
    std::string player_name_;
    int16_t best_ = 0;
    // The text of the last key read (the play-again question's answer text).
    std::string answer_;

    // Game state.
    std::array<Ball, rollgrid::kBalls + 1> balls_{};  // balls 1 to 25
    int16_t balls_left_ = 0;
    float row_tilt_ = 0;     // -2 to 2 in steps of 0.5
    float column_tilt_ = 0;  // -5 to 5
    int16_t show_interval_ = 0;

  private:
    // Start-up steps 1 to 11; false when the sound question was left with Esc.
    bool start_up();
    void show_title(const std::vector<std::string>& title);
    [[noreturn]] void data_failure(const std::string& report);
    void place_balls();
    void wait_start_key();
    // Steps one ball one cell; false when it stayed (wall or ball) or sank.
    enum class Step { kMoved, kBlocked, kSank };
    Step step_ball(int ball, int dr, int dc);
    bool play_again();
    void print_at(int row, int column, const std::string& text);
    void reprint_row(int row);

    // TITLETUNE's previous regular pitch, kept across calls.
    int16_t title_previous_ = 0;
};

}  // namespace gamepack
