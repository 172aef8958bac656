#pragma once
// Kravidon, the starship game: the captain of the Vindicator hunts the Graxian fleet
// through a galaxy of 8 by 8 quadrants of 10 by 10 sectors before a stardate deadline.
// One object holds the whole program: the settings of the run, the mission, and the
// sub-routines that the title, the command loop and the orders are made of.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/fixed.h"
#include "console/machine.h"
#include "kravidon/data_file.h"
#include "library.h"

namespace gamepack {

namespace kravidon {

// Cell codes of the sector map.
enum CellCode : int16_t {
    kUnclassified = -1,
    kEmpty = 0,
    kMerchant = 1,
    kStar = 2,
    kStarbase = 3,
    kVindicator = 4,
    kGraxian1 = 5,
    kGraxian2 = 6,
    kGraxian3 = 7,
};

// A text cut or padded with blanks to `width` characters.
inline std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// The code of a 3-character cell text.
int16_t cell_code(const std::string& cell);

// The devices of the Vindicator.
enum Device {
    kHull = 0,
    kWarp = 1,
    kRadar = 2,
    kLaser = 3,
    kEnergyScanner = 4,
    kPhasers = 5,
    kTubes = 6,
    kDamageControl = 7,
    kShieldControl = 8,
    kComputer = 9,
    kImpulse = 10,
};
inline constexpr int kDevices = 11;

// The state text of a device.
std::string device_state_text(Fixed state);

// A typed number as the prompts take it: leading blanks skipped, an optional sign,
// digits with at most one point, an optional exponent (E or D); reading stops at the
// first other character, and a text without digits is 0.
double typed_number(const std::string& text);

// The fraction of a typed value; none for a value too large to have one.
double fraction(double v);

// The direction and distance from a sector of a quadrant to another: the course 1 to
// 9 (1 up the screen, 3 right) and the range in quadrants.
void direction_distance(int from_quadrant_row, int from_quadrant_column, int from_row,
                        int from_column, int to_quadrant_row, int to_quadrant_column, int to_row,
                        int to_column, double& course, double& range);

// The numbers the efficiency rating is made of.
struct RatingInput {
    int16_t graxians_initial = 0, graxians_left = 0;
    int16_t starbases = 0;        // the starbase total of the galaxy
    float starbases_initial = 0;  // lowered by starbases destroyed
    int16_t moves = 0, days_allowed = 0;
    std::string deadline, stardate;  // "MM:DD:HH"
};
float efficiency_rating(RatingInput in);

// Whether a Graxian hit damages a device: not when it is at most a fifth of the shields
// it left and R10 is 3 or more. Shields left at exactly 0 count as above a fifth.
bool hit_damages(double hit, int shields_after, int r10);
// The ratio of a hit to the shields it left, by which a device's state falls; with the
// shields at exactly 0 the hit itself.
double hit_ratio(double hit, int shields_after);

// Whether the answer to the call for a volunteer takes the next mission: any part of
// " ayeAYESyes", whatever its case (an empty answer too).
bool volunteers(const std::string& answer);

// The day field (characters 4 and 5) of a stardate text, as a number; 0 when empty.
int stardate_day(const std::string& text);

}  // namespace kravidon

class Kravidon : public Library {
  public:
    explicit Kravidon(Machine& pc);

    // Start-up to the end of the program; leaves with ProgramExit.
    void run();

    // ---- the draw set: every random decision of the game
    struct DrawSet {
        int16_t r2 = 0, r3 = 0, r8 = 0, r10 = 0, r11 = 0, r12 = 0, r20 = 0, r59 = 0, r100 = 0;
    };
    void draw();
    DrawSet d_;

    // ---- start-up, title, option page, instructions, farewell
    void start_up();
    // The title screen and the questions up to the first mission.
    void title_and_questions();
    [[noreturn]] void farewell();
    [[noreturn]] void data_failure();
    void reset_screen();
    void tick();
    void ticks(int n);
    void change_speed(int16_t code);
    // DATETEXT is the library's; the score box calls it.

    // ---- sound effects and the random melody
    void effect(char which, int repetitions = 1);
    void melody(float& sound, int16_t& notes, std::string& text, int16_t& tempo);

    // ---- galaxy and mission
    void new_mission();
    // The galaxy, the stores and the stardate clock of a new mission (no screen).
    void generate_galaxy();
    // Records the current quadrant and reads its warships, starbase and stars.
    void read_quadrant();
    // The objects of the quadrant the ship enters (no screen).
    void populate_quadrant();
    void enter_quadrant();
    void record_quadrant(int row, int column);
    void show_stardate();
    void normalise_stardate();
    void free_random_sector(int16_t& row, int16_t& column);
    void place_vindicator();
    std::string cell(int row, int column) const;
    void set_cell(int row, int column, const std::string& text);
    // The code of the cell a position rounds to (halves up), remembered as the cell
    // most recently tested.
    int16_t test_cell(Fixed row, Fixed column);
    int16_t test_cell(int row, int column) { return test_cell(Fixed(row), Fixed(column)); }

    // ---- command loop, status panel, condition, docking
    // Runs orders until the mission ends; returns the outcome.
    int command_loop();
    char read_command();
    void status_panel();
    void update_condition();
    void docking_test();
    // Whether a starbase stands in one of the nine sectors around the Vindicator.
    bool starbase_beside();
    // A ship that has flown away from its starbase is no longer docked: the panel and
    // the alerts drawn before the next docking test show it so.
    void end_docking_away_from_starbase();
    void redisplay();
    void quadrant_alerts();
    void help_box();
    void prompt(const std::string& text);
    void report(const std::string& prefix);
    void clear_rows(int top, int bottom);
    void clear_map();
    void notice(int row, const std::string& text);
    void tab_to(int column);
    void print_at(int row, int column, const std::string& text);
    bool field(std::string& text, int length);
    bool warships_present() const { return q_grax_ > 0; }
    void drop_keys();
    void wait_key();

    // ---- navigation
    void order_navigation();
    // Continues an order N from its power factor: the calculator starts here too.
    void navigate(Fixed course, double power);
    void step_vector(Fixed course, Fixed power, Fixed& dx, Fixed& dy, Fixed& gx, Fixed& gy);
    void leave_quadrant(Fixed power, Fixed dx, Fixed dy, Fixed gx, Fixed gy, int steps);
    void energy_accounting();
    std::string power_text(Fixed power) const;

    // ---- scans
    void order_laser_scan();
    void order_energy_scan();
    void sensor_report();

    // ---- weapons
    void order_phasers();
    void order_torpedoes();
    void hit_graxian(int slot, double hit);

    // ---- Graxian warships, damage and repair
    void deploy();
    void graxians_fire();
    void damage_device(int device, double ratio);
    void damage_report();
    void damage_line(const std::string& text);
    void order_damage(bool from_computer);
    void damage_screen();

    // ---- shields
    void order_shields();

    // ---- library computer, self-destruct
    void order_computer();
    void galactic_record_display();
    void status_report();
    void torpedo_guidance();
    void calculator();
    void functions_box();
    void direction_to(int quadrant_row, int quadrant_column, int row, int column);
    // False when the countdown ran out.
    bool self_destruct(int origin);

    // ---- end of mission
    // True when a volunteer takes a new mission.
    bool end_of_mission(int outcome);
    // The self-destruct countdown ran out before any mission was flown: there is no
    // verdict, rating or score, only the call for a volunteer. True when one steps up.
    bool end_before_any_mission();
    // The pause, the cleared screen and the melody an end begins with.
    void end_screen();
    // The call for a new commander; true when the answer takes the next mission.
    bool volunteer_call();

    // ---- program-wide settings
    kravidon::KravidonData data_;
    float sound_ = 2;
    Fixed delay_ = Fixed(1);
    int16_t speed_flag_ = 0;
    int16_t best_ = 0;
    std::string name_;
    std::string start_time_;
    std::string melody_;
    int16_t tempo_ = 0;
    float previous_note_ = 0;
    std::array<int16_t, 17> palette_{};

    // ---- the galaxy
    std::array<std::array<int16_t, 9>, 9> code_{};
    std::array<std::array<std::string, 10>, 10> record_{};
    std::array<std::string, 13> map_{};
    int16_t q_grax_ = 0, q_bases_ = 0, q_stars_ = 0;
    struct Slot {
        int16_t row = 0, column = 0, energy = 0;
    };
    std::array<Slot, 4> slots_{};  // 1 to 3
    int16_t base_row_ = 0, base_column_ = 0;
    int16_t merchant_ = 0;

    // ---- the ship and the mission
    int16_t qr_ = 0, qc_ = 0, sr_ = 0, sc_ = 0;
    int16_t prev_qr_ = 0, prev_qc_ = 0, prev_sr_ = 0, prev_sc_ = 0;
    int16_t energy_ = 3000, shields_ = 0, torpedoes_ = 10, score_ = 0, moves_ = 0;
    Fixed distance_, repair_step_;
    std::array<Fixed, kravidon::kDevices> device_{};
    int16_t docked_ = 0, condition_ = 1, torpedo_bonus_ = 0;
    int16_t grax_total_ = 0, grax_initial_ = 0, base_total_ = 0;
    float base_initial_ = 0;
    int16_t days_ = 0;
    int16_t month_ = 0;
    Fixed day_;
    int16_t hour_ = 0;
    std::string stardate_, deadline_;
    int16_t tested_row_ = 0, tested_column_ = 0;

    // ---- the command loop
    float wait_counter_ = 0;
    int first_attacker_ = 1, last_attacker_ = 3;
    int16_t origin_ = 0;
    int screen_front_ = 0;  // 0 status panel, 4 damage, 5 a box, 6 status report, 7 calculator
    Fixed course_, power_;
    int outcome_ = 0;  // set by an order that ends the mission
    int damage_lines_ = 0;
    bool in_mission_ = false;

  private:
    std::vector<std::string> read_data_lines();
    void show_title();
    // The option page and the instruction pages; false when Escape left for the farewell.
    bool instructions();
    void show_page(const std::vector<std::string>& page, int count);
    void option_line17();
    void print_compass(const std::vector<std::string>& page);
    void orders_text();
    bool captain_name();
    void sweep(double from, double to, double step, double length_factor);
    void warble(double start, double drop, double length);
};

}  // namespace gamepack
