// The program's spine: the screen check, TURNGATE.DAT, the title with its colour
// cycle and the making of the figure, the sound question, and the loop of games.
#include "turngate/turngate.h"

#include <cmath>

#include "console/cp437.h"
#include "console/program_exit.h"

namespace gamepack {

namespace {

constexpr const char* kNoGraphics = "< Turngate requires an EGA or VGA color adapter! >";
constexpr const char* kBadData = "< TURNGATE.DAT file missing or corrupt! >";

// The figure is made in the cell at row 10, column 10 (pixel corner 72, 126).
constexpr int kFigureX = 72, kFigureY = 126;

const std::array<const char*, 4> kCredits{
    "TURNGATE  -  a puzzle of gems, keys, locks and twelve turning gates",
    "Board, title, sounds and melodies made for this game pack",
    "Mind the gates!",
    "In play, Tab and Shift+Tab change the pace; S spins the gates",
};

}  // namespace

Turngate::Turngate(Machine& machine) : Library(machine, LibraryVariant::kRollgrid) {}

void Turngate::run() {
    bool play = start_up();
    if (!play) play = end_game();
    while (play) {
        if (!play_screen_ready_) prepare_play_screen();
        set_up_game();
        play_game();
        play = end_game();
    }
    pc.set_screen(ScreenMode::kText);
    pc.color(7, 0);
    pc.cls();
}

void Turngate::pace_wait(Fixed seconds) {
    int16_t width = 80, flag = 0;
    PACE(width, seconds, flag);
}

bool Turngate::start_up() {
    // 1-2: the random numbers, and the graphics screen or the end.
    pc.random().seed(static_cast<int64_t>(std::nearbyint(pc.timer())) % 100);
    pc.cls();
    if (!pc.set_screen(ScreenMode::kGraphics)) {
        pc.color(15);
        pc.locate(10, 15);
        pc.print(kNoGraphics);
        ALARM(in(2.0f));
        DELAY(in(Fixed(4)));
        fail_program(kNoGraphics);
    }

    // 3: start values, background music, the pace clock.
    sound_ = 2;
    pace_ = Fixed::from_raw(3000);
    score_ = 100;
    gem_count_ = 5;
    extra_gems_ = 0;
    run_best_ = 0;
    top_score_ = 0;
    melody_tempo_ = 0;
    tones.play("MB");
    pace_wait(Fixed(0));

    // 4: the title and its marker.
    data_file = pc.files().data_file("TURNGATE.DAT");
    const auto lines = pc.files().read_lines(data_file);
    const turngate::TurngateData data =
        turngate::read_turngate_data(lines ? *lines : std::vector<std::string>{});
    if (data.status == turngate::DataStatus::kBadMarker) data_failure();
    title_ = data.title;

    // 5-7: the melody and the title in its colour cycle.
    melody_maker(sound_, in(int16_t{16}), melody_text_, melody_tempo_);
    show_title();
    colour_cycle();

    // 8: the figure, made from the glyphs, put beside the title.
    make_figure();
    pc.graphics().put_xor(kFigureX + 48, kFigureY, figure_);

    // 9: the credits.
    pace_wait(Fixed(3));
    pc.color(7, 0);
    for (int i = 0; i < 4; ++i) {
        pc.locate(21 + i, 2);
        pc.print(kCredits[static_cast<size_t>(i)]);
    }
    pace_wait(Fixed(3));

    // 10: the board.
    if (data.status != turngate::DataStatus::kOk) data_failure();
    board_text_ = data.board;

    // 11: sound, or Esc straight to the end of a game.
    pc.color(15, 0);
    pc.locate(23, 40);
    pc.print("Do you want full sound");
    key_text_.clear();
    int16_t upper = 0;
    YESNO(key_text_, upper, key_code_);
    sound_ = key_text_ == "Y" || key_code_ == keycode::kEnter ? 2 : 0;
    if (key_code_ == keycode::kEsc) return false;

    // 12.
    prepare_play_screen();
    return true;
}

void Turngate::prepare_play_screen() {
    pc.color(7, 0);
    pc.cls();
    pc.locate({}, {}, 0);
    pc.set_palette(11, 38);
    play_screen_ready_ = true;
}

void Turngate::show_title() {
    pc.set_palette(8, 8);
    pc.color(8, 0);
    for (int i = 0; i < turngate::kShownTitleLines && i < static_cast<int>(title_.size()); ++i) {
        pc.locate(i + 1, 1);
        pc.print(std::string_view(title_[static_cast<size_t>(i)]).substr(0, turngate::kColumns));
    }
}

void Turngate::colour_cycle() {
    int16_t two = 2;
    for (int s = 1; s <= 15; ++s) {
        // First half.
        int colour = s <= 3 ? 40 : s <= 5 ? 56 : s <= 7 ? 49 : s <= 9 ? 21 : s <= 12 ? 7 : 63;
        pc.set_palette(8, colour);
        if ((s >= 4 && s <= 5) || (s >= 10 && s <= 12)) {
            two = 2;
            melody_maker(sound_, two, melody_text_, melody_tempo_);
        }
        pace_wait(Fixed::from_raw(2000));
        pc.color(8, 0);
        // Second half.
        colour = s == 2 || s == 3    ? 56
                 : s == 5 || s == 6  ? 49
                 : s == 7 || s == 8  ? 21
                 : s == 9 || s == 10 ? 7
                 : s == 11           ? 63
                                     : -1;
        if (colour >= 0) pc.set_palette(8, colour);
        pace_wait(Fixed::from_raw(2000));
        pc.color(8, 0);
    }
}

void Turngate::make_figure() {
    GraphicsScreen& g = pc.graphics();
    const int x = kFigureX, y = kFigureY;
    pc.color(15, 0);
    pc.locate(10, 10);
    pc.print(std::string(1, static_cast<char>(turngate::kFigure)) + " o");
    const PixelBlock head = g.get(x + 16, y + 4, x + 23, y + 10);
    g.put_xor(x, y - 4, head);
    figure_ = g.get(x, y - 3, x + 7, y + 13);
    pc.locate(9, 10);
    pc.print("     ");
    pc.locate(10, 10);
    pc.print("     ");
}

void Turngate::data_failure() {
    pc.set_screen(ScreenMode::kText);
    pc.color(15, 0);
    pc.cls();
    pc.locate(15, 20);
    pc.print(kBadData);
    ALARM(in(2.0f));
    DELAY(in(Fixed(4)));
    fail_program(kBadData);
}

}  // namespace gamepack
