// Fuzzes the reader of TURNGATE.DAT. A board the reader accepts is then set up and
// played for a few virtual seconds (moves every way, spins, the pace keys), so that
// no board a file can hold crashes the game, leaves a search for a free cell running
// for ever, or lets the figure out of the play area.
//
//   build-asan/bin/fuzz_turngate_dat tests/fuzz/seeds/turngate_dat
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/files.h"
#include "console/keyboard.h"
#include "support/test_machine.h"
#include "turngate/data.h"
#include "turngate/turngate.h"

using namespace gamepack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const turngate::TurngateData file = turngate::read_turngate_data(Files::split_lines(text));
    if (file.status != turngate::DataStatus::kOk) return 0;

    testing::TestMachine t;
    t.fe.stop_us = 120LL * 1'000'000;  // a hang shows as a stop, which is not expected
    t.pc.set_screen(ScreenMode::kGraphics);
    Turngate game(t.pc);
    game.sound_ = 0;
    game.pace_ = Fixed::from_raw(500);
    game.make_figure();
    game.board_text_ = file.board;
    double at_s = 8;
    for (const Key k :
         {Key{0, scan::kUp, 0}, Key{0, scan::kPgUp, 0}, Key{0, scan::kRight, 0}, Key{'s', 0, 0},
          Key{0, scan::kPgDn, 0}, Key{0, scan::kDown, 0}, Key{9, 0, 0}, Key{0, scan::kEnd, 0},
          Key{0, scan::kLeft, 0}, Key{'S', 0, 0}, Key{0, scan::kHome, 0}, Key{0, scan::kUp, 0}}) {
        t.key(k, at_s);
        at_s += 0.4;
    }
    t.key(Key{27, 0, 0}, at_s + 0.5);
    try {
        game.set_up_game();
        while (!game.play_step()) {
            if (game.figure_row_ < turngate::kTopRow || game.figure_row_ > turngate::kBottomRow ||
                game.figure_column_ < turngate::kLeftColumn ||
                game.figure_column_ > turngate::kRightColumn) {
                __builtin_trap();
            }
        }
    } catch (const ProgramExit&) {
        __builtin_trap();
    }
    return 0;
}
