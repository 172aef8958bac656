#pragma once
// Turngate, the graphics puzzle game: a figure steered through a walled board of
// twelve turning gates, gathering gems and keys and opening locks, on the 640x350
// screen. The working board (text) is the truth; the screen always shows it, and the
// wall samples, clicks and fills read and paint the pixels its glyphs draw.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/fixed.h"
#include "console/graphics_screen.h"
#include "console/machine.h"
#include "library.h"
#include "turngate/data.h"

namespace gamepack {

class Turngate : public Library {
  public:
    explicit Turngate(Machine& pc);

    // Start-up to the end of the program; leaves with ProgramExit.
    void run();

    // ---- the pieces of the program, public so that tests can drive them one by one

    // Start-up steps 1 to 12; false when the sound question was left with Esc.
    bool start_up();
    // Start-up step 8: writes the player glyph and a small "o" at row 10, column 10,
    // builds the figure from them and clears the cells again.
    void make_figure();
    // Start-up step 12 (colour 7 on 0, clear, attribute 11 shown as colour 38).
    void prepare_play_screen();

    // A new game on the working board (set-up steps 1 to 11).
    void set_up_game();
    // Steps until the game ends.
    void play_game();
    // One step of play; true when the game ends.
    bool play_step();
    // The key's effect on the direction, the pace and the turnstiles; true when a spin
    // found no gem to spend (the game ends).
    bool apply_key(int16_t code);
    // Moves the figure one cell in its direction; true when the game ends there.
    bool move_figure();
    bool spin();
    // The colour of the wall in `direction` from the figure, 0 below colour 9.
    int wall_sample(int direction) const;
    // Opens the lock of `colour` at (row, column) of the working board.
    void unlock(int colour, int row, int column);
    // Turns turnstile k (1-12): to a fresh random position, or redrawn in its present
    // one. A turn blocked by a gem or the figure changes nothing but the doorway note.
    void turn(int k, bool new_position);

    // The end of a game (score, ranks, extra gems, top score); true to play again.
    bool end_game();
    void status_display();
    // Reads the top score at set-up; a record of the run not yet saved stays it.
    void read_top_score();
    // Saves the run's record that waits to be saved, if any.
    void write_top_score();

    // ---- sounds and melodies
    void rising_steps(int times);
    void gem_chime(int row, int column);
    void key_tune();
    void sweep(int step);
    void fixed_tune(int number);  // 2: extra gems won, 4: congratulations
    void melody_maker(float& level, int16_t& count, std::string& text, int16_t& tempo);

    // ---- the board and the screen
    // A blank cell of the play area (rows 2-24, columns 2-69), drawn as the original
    // draws it; `uncovered` keeps to cells no turnstile can cover. Nothing when the
    // board has no such cell.
    std::optional<std::pair<int, int>> random_free_cell(bool uncovered);
    unsigned char board_at(int row, int column) const {
        return static_cast<unsigned char>(board_[row - 1][column - 1]);
    }
    void set_board(int row, int column, unsigned char code) {
        board_[row - 1][column - 1] = static_cast<char>(code);
    }
    // Text on the screen at (row, column) in the current colours; the figure is taken
    // off and put back around it when the text covers the cell under the figure, where
    // its feet overhang.
    void write_at(int row, int column, const std::string& text);
    // The figure by exclusive-or at the top-left pixel of (row, column).
    void put_figure(int row, int column);
    void figure_off();
    void figure_on();
    // A fill through the graphics screen (and the test hook).
    void fill(int x, int y, int colour, int border);

    // ---- program-wide state (all the games of the run)
    float sound_ = 2;
    Fixed pace_ = Fixed::from_raw(3000);  // seconds per step, 0 to 1
    double score_ = 100;
    double gem_count_ = 5;
    double extra_gems_ = 0;
    double run_best_ = 0;
    double top_score_ = 0;
    // The run's record and its line of TURNGATE.TOP, while it waits to be saved.
    struct TopRecord {
        double score = 0;
        std::string line;
    };
    std::optional<TopRecord> unsaved_record_;
    int16_t melody_tempo_ = 0;
    std::string melody_text_;
    std::vector<std::string> title_;
    turngate::Board board_text_{};
    PixelBlock figure_;

    // ---- the state of a game
    turngate::Board board_{};  // the working board
    std::array<int, 12> positions_{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    double step_count_ = 0;
    double key_count_ = 0;
    int lock_colour_ = 0;  // the colour of the lock being opened, 0 when none
    int direction_ = 0;    // 0 stopped, 1 up, then clockwise to 8 up-left
    int figure_row_ = 0, figure_column_ = 0;
    bool figure_shown_ = false;
    // The key of the step, as the key reader hands it back.
    std::string key_text_;
    int16_t key_code_ = 0, key_upper_ = 0, key_digit_ = 0;
    int16_t speed_flag_ = 0;
    int message_countdown_ = 0;

    // Called before every fill with its seed, colour and border (tests watch fills).
    std::function<void(int x, int y, int colour, int border)> before_fill;

    // The restore of row 25 after a message, and whether row 25 needs it.
    void restore_row_25();
    bool row_25_disturbed() const;

  private:
    [[noreturn]] void data_failure();
    void show_title();
    void colour_cycle();
    void pace_wait(Fixed seconds);
    void placing_sound(int row, int column);
    void write_number(int row, int column, double value, bool& wide, const char* picture,
                      const char* wide_picture);

    bool play_screen_ready_ = false;
    bool wide_score_ = false, wide_best_ = false;
    int melody_previous_ = 0;  // the melody maker's last main note
};

}  // namespace gamepack
