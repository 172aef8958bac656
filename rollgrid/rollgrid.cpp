// Rollgrid's start-up, title screen with its tune, data file, sound question and the
// loop of games with the play-again question.
#include "rollgrid/rollgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/cp437.h"
#include "console/program_exit.h"

namespace gamepack {

using namespace rollgrid;

namespace {

constexpr const char* kDataName = "ROLLGRID.DAT";

// The credit lines under the version line of the title screen (rows 22 to 25).
constexpr std::array<const char*, 4> kCredits{
    "Tilt the maze with the cursor keys and",
    "roll the balls home to the centre box.",
    "Mind the holes! Space registers a win.",
    "Tab and Shift+Tab change the speed.",
};

}  // namespace

Rollgrid::Rollgrid(Machine& machine) : Library(machine, LibraryVariant::kRollgrid) {
    data_file = kDataName;
}

void Rollgrid::run() {
    bool play = start_up();
    for (;;) {
        if (play) score_game(play_game());
        if (!play_again()) break;
        play = true;
    }
    pc.color(7, 0);
    pc.cls();
}

bool Rollgrid::start_up() {
    // Shared set-up: the screen, the colour schemes and palette 1; a display that
    // refuses the palette is taken for a CGA display.
    shared.SCREENWIDTH = 80;
    shared.SCREENROWS = 25;
    int16_t palette_mode = 1, palette_row = 0, palette_column = 0;
    SETPALETTE(palette_mode, shared.PALETTE16, palette_row, palette_column);
    if (!shared.ERRMSG.empty()) shared.DISPLAYKIND = "CGA";
    shared.SOUNDSETTING = sound_;

    pc.cls();
    pc.set_width(40);
    pc.random().seed(static_cast<int64_t>(std::nearbyint(pc.timer())) % 100);

    pc.color(0, 3);
    int16_t no_flag = 0;
    PACE(shared.SCREENWIDTH, in(Fixed(0)), no_flag);

    ReadProblem problem = ReadProblem::kNone;
    const auto lines =
        pc.files().read_lines(pc.files().data_file(kDataName), FileKind::kData, &problem);
    // Something in the data file's place that is no file, or far too large for one,
    // is a corrupt data file.
    if (!lines && problem != ReadProblem::kMissing) data_failure("ROLLGRID DATA FILE CORRUPT!");
    if (!lines) data_failure("< ROLLGRID.DAT not found! >");
    const RollgridData data = read_rollgrid_data(*lines);
    show_title(data.title);

    int16_t notes = 20;
    TITLETUNE(sound_, notes, tune_, tempo_);
    PACE(shared.SCREENWIDTH, in(Fixed(3)), no_flag);

    pc.color(7, 0);
    print_at(21, 1, "Rollgrid    Version 1.1");
    for (int i = 0; i < static_cast<int>(kCredits.size()); ++i) print_at(22 + i, 1, kCredits[i]);

    switch (data.status) {
        case DataStatus::kCorrupt:
            data_failure("ROLLGRID DATA FILE CORRUPT!");
        case DataStatus::kShort:
            data_failure("< ROLLGRID.DAT is too short: it needs 45 lines! >");
        case DataStatus::kOk:
            break;
    }
    set_master(data.maze);

    PACE(shared.SCREENWIDTH, in(Fixed(2)), no_flag);
    pc.color(15, 0);
    pc.locate(18, 4);
    pc.print("Do you want the sound on");
    answer_.clear();
    int16_t upper = 0, code = 0;
    YESNO(answer_, upper, code);
    if (answer_ == "N") sound_ = 0;
    shared.SOUNDSETTING = sound_;
    pc.set_width(80);
    return code != keycode::kEsc;
}

void Rollgrid::show_title(const std::vector<std::string>& title) {
    for (const std::string& line : title) pc.print_line(line);
    pc.color(15, 3);
    print_at(5, 18, "WELCOME");
    print_at(8, 20, "TO");
    print_at(11, 17, "ROLLGRID");
}

void Rollgrid::data_failure(const std::string& report) {
    pc.color(7, 0);
    pc.set_width(80);
    pc.locate(1, 1, 0);
    pc.print(report);
    fail_program(report);
}

bool Rollgrid::play_again() {
    pc.color(15, 3);
    pc.locate(25, 24);
    pc.print(" Do you want to play again");
    // The question's default follows the last key of the game: " (y/N)?" after an N,
    // where Enter means No as at every such question.
    const bool default_yes = answer_ != "N";
    int16_t upper = 0, code = 0;
    YESNO(answer_, upper, code);
    return answer_ == "Y" || (code == keycode::kEnter && default_yes);
}

void Rollgrid::print_at(int row, int column, const std::string& text) {
    pc.locate(row, column, 0);
    pc.print(text);
}

void Rollgrid::TITLETUNE(float& sound, int16_t& count, std::string& tune, int16_t& tempo) {
    if (!(sound > 0)) return;
    if (count == 0) count = 12;
    if (tempo == 0) tempo = 150;
    int low = 37, high = 50;
    tune = "MB MN L32N0T" + std::to_string(tempo);
    tones.play(tune);

    Random& random = pc.random();
    for (int i = 1; i <= count; ++i) {
        int pitch = random.draw_between(high, low, high);
        int length = random.draw_between(18, 1, 16);
        const int step = random.draw_between(6, 1, 5);
        std::string piece;
        if (pitch < 20) {
            // A fast two-note figure; the index is played again.
            high = 55;
            --i;
            piece = "L32N" + std::to_string(std::abs(pitch - 8)) + "L16N" + std::to_string(pitch);
        } else {
            low = 5;
            const int previous = title_previous_;
            if (pitch > previous + 5) pitch = previous + step;
            if (pitch < previous - 5) pitch = previous - step;
            if (pitch < 23) pitch = step + 23;
            if (pitch > high) pitch = high;
            // The melody ends falling: a rising note on the last two indices sounds
            // and the index comes again.
            if (i > count - 2) {
                if (pitch > previous) --i;
                if (i == count) length = 1;
            }
            title_previous_ = static_cast<int16_t>(pitch);
            if (i % 3 == 0) piece = "L32N" + std::to_string(pitch - 12);
            piece += "L" + std::to_string(length) + "N" + std::to_string(pitch);
        }
        tones.play(piece);
        tune += piece;
    }
}

void Rollgrid::PLAYNOTE(float& sound, std::string& mode, int16_t& note, int16_t& length,
                        int16_t& tempo) {
    note = std::clamp<int16_t>(note, 0, 84);
    if (length == 0) length = 4;
    length = std::clamp<int16_t>(length, 1, 64);
    tempo = std::clamp<int16_t>(tempo, 32, 255);
    if (sound > 0) {
        tones.play(mode + "N" + std::to_string(note) + "L" + std::to_string(length) + "T" +
                   std::to_string(tempo));
    }
}

}  // namespace gamepack
