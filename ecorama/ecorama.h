#pragma once
// Ecorama, the biosphere board game: one to six people and the computer on a board of
// 19 rows of 8 hexagonal cells in six zones and water, on the 640x350 screen. Markers
// step and jump, capture, grow and perish; a spin drum gives moves, a harvest or a
// famine; the last player with markers on the board wins.
//
// The cell tables are the truth of who stands where; the zone of a cell is kept in a
// table beside the picture, filled by the same fills that paint it, so that it always
// gives what the zone pixel shows.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/graphics_screen.h"
#include "console/machine.h"
#include "ecorama/data.h"
#include "library.h"

namespace gamepack {

namespace ecorama {
constexpr int kRows = 19;
constexpr int kColumns = 8;
constexpr int kCells = kRows * kColumns;
constexpr int kMaxPlayers = 6;
constexpr int kWater = 9;             // the owner of a water cell, and its colour
constexpr int kNameMax = 15;          // characters of a player's name
constexpr int kFirstMessageRow = 22;  // the rows below the board, 22 to 25
// End codes of a game.
constexpr int kNobodySurvived = 0;
constexpr int kTerminated = 7;

struct Zone {
    const char* name;  // 6 characters
    int colour;
    int contrast;
};
extern const std::array<Zone, 8> kZones;

// A pixel of the 640x350 screen.
struct Point {
    int x = 0, y = 0;
};
// The geometry of a cell (row 1-19, column 1-8).
Point centre(int row, int column);
inline Point zone_pixel(int row, int column) {
    const Point c = centre(row, column);
    return {c.x - 18, c.y};
}
inline Point fill_seed(int row, int column) {
    const Point c = centre(row, column);
    return {c.x - 4, c.y - 9};
}
inline Point coast_probe(int row, int column) {
    const Point c = centre(row, column);
    return {c.x - 8, c.y - 13};
}
// Text row and column of the cell's digit.
inline int text_row(int row) {
    return row + 1;
}
inline int text_column(int row, int column) {
    return 8 * (column - 1) + 5 + 4 * (row % 2 == 0 ? 1 : 0);
}
// The six directions as pixel offsets between corresponding points of two
// neighbouring cells (index 1-6).
constexpr std::array<Point, 7> kDirectionOffsets{
    {{0, 0}, {0, -28}, {32, -14}, {32, 14}, {0, 28}, {-32, 14}, {-32, -14}}};
// The cell whose outline holds the pixel; a pixel on an outline or off the board
// belongs to the nearest centre (in screen proportions). Rows and columns within the
// board.
struct CellRef {
    int row = 0, column = 0;
};
CellRef cell_of(int x, int y);
// The outlines of all cells drawn on a screen in `colour`.
void draw_outlines(GraphicsScreen& g, int colour);
// The drum's label 0-7 (" HARVEST ", "  [ 1 ]  " ... " FAMINE  ").
const char* spin_label(int index);
}  // namespace ecorama

class Ecorama : public Library {
  public:
    explicit Ecorama(Machine& pc);

    // Start-up to the end of the program; leaves with ProgramExit.
    void run();

    // ---- start-up and the opening questions
    void start_up();
    void show_rules();
    void game_loop();
    // Enrolment; false when player 1's name was left empty (no game).
    bool enrol_players();
    void choose_first_player();
    bool play_again();
    [[noreturn]] void data_failure(const char* report);

    // ---- shared small procedures
    void SOUNDNOTE(float& sound, std::string& prefix, int16_t& note, int16_t& length,
                   int16_t& tempo);
    // A random note: base .. base + 20 (the number is drawn whether or not it sounds).
    void random_note(float sound, const char* prefix, int base, int length, int tempo);
    void DRAWCELL(std::array<float, 101>& table);
    void DRAWEVENT(int16_t& limit, std::array<float, 101>& table);
    std::string DATESTAMP(int mode);

    // ---- the board
    void DRAWGAMESCREEN();
    void GENERATEBOARD();
    // One generation (steps 1 to 5), without the acceptance question.
    void generate_once();
    void write_spin_labels();
    void NEIGHBOURS(int16_t& row, int16_t& column, int16_t& direction, float& scratch,
                    int16_t& row1, int16_t& column1, int16_t& row2, int16_t& column2);
    ecorama::CellRef CELLOF(int x, int y) const { return ecorama::cell_of(x, y); }
    // The colour of the cell's zone (or 9 for water), from the zone table.
    int zone_colour(int row, int column) const { return zone_[row][column]; }
    // The same read from the picture: the zone pixel's colour.
    int zone_pixel_colour(int row, int column) const;
    bool in_zone(int row, int column, int zone) const {
        return zone_colour(row, column) == ecorama::kZones[zone].colour;
    }

    // ---- the turn
    void SPIN(float& sound, int16_t& result);
    // One player's turn up to the end of the turn; false when the game ended by Esc.
    bool TAKETURN();
    // The move phase; false when the game was terminated.
    bool move_phase();
    void CHECKMOVE(int16_t& row, int16_t& column, int16_t& key, int16_t& row2, int16_t& column2);
    void INCREASE(int16_t& player, int16_t& row, int16_t& column);
    // Whether INCREASE would grow the marker at (row, column) for the player.
    bool increase_allowed(int player, int row, int column) const;
    // Whether INCREASE would grow any of the player's markers.
    bool can_grow_any(int player) const;
    // The cell a jump from (r, c) to (r1, c1) passes over.
    static ecorama::CellRef jumped_cell(int r, int c, int r1, int c1);
    // 1 a step, 2 a jump, 0 neither.
    static int move_kind(int r, int c, int r1, int c1);
    // Whether the player's marker at (row, column) may step or jump to (row2, column2):
    // an empty cell one or two on, and a jump only over a marker, another player's no
    // bigger than his.
    bool move_allowed(int player, int row, int column, int row2, int column2) const;
    // Whether a marker of the player is no bigger than the moves he has left.
    bool fits_moves(int player) const;
    // Whether any marker of the player can move with the moves he has left.
    bool has_move(int player);

    // ---- events and the end of turn and game
    void HARVEST();
    void FAMINE();
    // The opening of both: the title with its notes, the spin for a zone (1-6) and what
    // happens to it; hands back the zone.
    int16_t strike_zone(const char* title, int colour, int notes, int base, int spin_column,
                        const char* spin_text, const char* outcome);
    // Over-population, survivors and the next player; false when the game is over
    // (end code in end_code_).
    bool ENDTURN();
    void ENDGAME(int end_code);
    // The slot with the highest score (the lowest among equals), 0 when all are 0.
    int top_scorer() const;

    // ---- the computer player
    void COMPUTERMOVE(int16_t& row, int16_t& column, int16_t& row2, int16_t& column2);
    void reset_search() {
        anchor_row_ = 0;
        movable_ = 0;
    }

    // ---- score screen and tally file
    void SCORESCREEN();
    bool LOADTALLY(std::string& file_name);
    // What became of the save: only a file that is there but cannot be read, or whose
    // lock cannot be had, is left unwritten.
    Files::Saved SAVETALLY(std::string& file_name);
    void TALLYROW(int16_t& screen_row, int16_t& column, int row);
    void RECORDGAME(int player);
    void COMPARESCORE(int top);
    // The end of a game stays until a key or a few seconds; the key is kept for the
    // play-again question as one typed ahead.
    void hold_end_of_game();
    std::string held_key_;
    std::string tally_path() const;
    // The games of the run that wait to be saved go into `tally`'s list, each once.
    void take_unsaved(ecorama::Tally& tally) const;
    // A report on row 25, shown for three seconds.
    void tally_report(const std::string& report);
    // Comparing is switched off for the run, with a report: the file cannot be written.
    void stop_comparing();
    // Reports a save that was left for later (the file cannot be read, or another
    // program keeps it locked); false, with no report, for any other outcome.
    bool kept_for_later(Files::Saved saved);

    // ---- markers, the rack, the cell cursor
    void DRAWMARKER(int player, int size, int row, int column);
    void PLACEMARKER(int player, int size, int row, int column);
    void REMOVEMARKER(int16_t& player, int row, int column);
    // The cell's digit gives way to a blank in `colour`, the colour its cell is painted:
    // the text of the cell is what the picture shows once the marker has gone.
    void clear_digit(int row, int column, int colour);
    void SHOWRACK(int highlighted);
    void MAKECURSORIMAGE();
    void PICKCELL(int16_t& row, int16_t& column, int16_t& key);
    void place_first_markers();
    void place_at_random(int player, int count);
    // The presses and releases the mouse driver counted so far no longer count, as
    // the keys of an emptied keyboard buffer.
    void forget_clicks();

    // ---- text helpers
    void at(int row, int column, const std::string& text);
    // Blanks whole rows `width` columns wide (the message rows below the board: 68, left
    // of the rack), and what a message on those rows left further right.
    void blank_rows(int top, int bottom, int width = 68);
    // A message row that ran on past `width` columns, under the rack, is blanked to its
    // end and the rack drawn again whole; the rack's own line on row 22 stays.
    void clear_beside_rack(int top, int bottom, int width);
    bool ask(const std::string& answer_default = "");  // YESNO; true unless "N" or Esc
    int16_t last_code_ = 0;                            // the key code of the last question
    std::string last_answer_;
    void wait(double seconds);

    // ---- program-wide state
    float sound_ = 0;
    float compare_ = 0;
    std::string tally_name_ = "ECORA0.DAT";
    std::string start_date_;
    std::vector<std::string> title_;
    ecorama::EcoramaData data_;

    struct Player {
        std::string name;
        int16_t type = 0;  // zone 1-6; 0 a free slot
        float reserve = 0, on_board = 0, moves = 0, score = 0, population = 0, escapes = 0;
    };
    std::array<Player, ecorama::kMaxPlayers + 1> players_{};
    int16_t player_count_ = 0;
    int16_t current_ = 0;
    int16_t first_ = 0;
    int humans_allot_ = 0;
    int computer_allot_ = 0;
    bool enrolled_ = false;
    bool first_game_ = true;
    int last_top_ = 1;
    int end_code_ = 0;
    int16_t draw_limit_ = 0;
    std::array<float, 101> draws_{};

    // Cell tables, [row 0-19][column 0-8]; row 0 and column 0 are never cells.
    std::array<std::array<float, 9>, 20> owner_{};
    std::array<std::array<float, 9>, 20> size_{};
    std::array<std::array<int, 9>, 20> zone_{};
    int active_cells_ = 0;
    // The water cells of the last generation in the order they were flooded: the seed
    // of a walk first, then its steps.
    struct CoastCell {
        int walk = 0;
        bool seed = false;
        ecorama::CellRef cell;
    };
    std::vector<CoastCell> coast_log_;

    // The cell cursor.
    int16_t cursor_row_ = 9, cursor_column_ = 4;
    int marker_size_ = 1;
    PixelBlock cursor_image_;
    // Called when the cell cursor shows its image at (x, y) ("image") and at every
    // blink ("blink"); benchmarks and tests watch the cursor through it.
    std::function<void(const char* what, int x, int y)> cursor_watch;
    bool image_shown_ = false;
    // The rack as SHOWRACK last drew it (it is on the screen until the screen is cleared).
    bool rack_drawn_ = false;
    int rack_highlight_ = 0;
    int image_x_ = 0, image_y_ = 0;

    // The computer's search state.
    int16_t anchor_row_ = 0, stop_row_ = 0;
    int16_t scan_row_ = 0, scan_column_ = 0;
    float movable_ = 0, failures_ = 1;
    bool computer_quit_ = false;  // the computer ended a two-player game
    int16_t last_own_row_ = 0, last_own_column_ = 0;

    // The tally.
    ecorama::Tally tally_;
    // Games of the run whose save was left for later (the file could not be read or
    // locked), oldest first.
    std::vector<ecorama::TallyRow> unsaved_games_;
    float highest_ = 1, lowest_ = 9999;

    // Whether the slot is the computer player.
    bool is_computer(int slot) const {
        return computer_allot_ > 0 && slot == player_count_ && slot > 0;
    }
    int humans() const { return computer_allot_ > 0 ? player_count_ - 1 : player_count_; }

  private:
    void exchange_types(int a, int b);
    void blink_wait(bool& woke, double seconds);
};

}  // namespace gamepack
