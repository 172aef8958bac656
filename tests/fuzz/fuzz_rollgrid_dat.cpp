// Fuzzes the reader of ROLLGRID.DAT. A file the reader accepts is then played for a
// few virtual seconds: balls dropped, tilted every way and rolled about, so that no
// maze a file can hold crashes the game or leaves ball placement searching for ever.
//
//   build-asan/bin/fuzz_rollgrid_dat tests/fuzz/seeds/rollgrid_dat
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/files.h"
#include "console/keyboard.h"
#include "rollgrid/data_file.h"
#include "rollgrid/rollgrid.h"
#include "support/test_machine.h"

using namespace gamepack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rollgrid::RollgridData file = rollgrid::read_rollgrid_data(Files::split_lines(text));
    if (file.status != rollgrid::DataStatus::kOk) return 0;

    testing::TestMachine t;
    t.fe.stop_us = 90LL * 1'000'000;  // a hang shows as a stop, which is not expected
    Rollgrid game(t.pc);
    game.sound_ = 0;
    game.interval_ = Fixed::from_raw(1000);
    game.set_master(file.maze);
    t.type("x", 0.1);
    double at_s = 0.5;
    for (uint8_t scan :
         {scan::kPgDn, scan::kPgDn, scan::kLeft, scan::kLeft, scan::kLeft, scan::kLeft, scan::kUp,
          scan::kUp, scan::kUp, scan::kUp, scan::kUp, scan::kRight, scan::kRight}) {
        t.key(Key{0, scan, 0}, at_s);
        at_s += 0.3;
    }
    t.type(" ", at_s);
    t.key(Key{27, 0, 0}, at_s + 1.0);
    try {
        const Rollgrid::GameEnd end = game.play_game();
        if (end.key != 27 && end.key != 32 && end.balls_left != 0) __builtin_trap();
        if (game.count_centre() > 21) __builtin_trap();
    } catch (const ProgramExit&) {
        __builtin_trap();
    }
    return 0;
}
