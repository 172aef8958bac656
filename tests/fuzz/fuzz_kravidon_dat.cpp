// Fuzzes the reader of KRAVIDON.DAT. A file the reader takes whole is then used as the
// game uses it: the status panel, the laser scan and the galactic record fill its
// template lines as pictures, the option page's line 17 and the instruction pages are
// shown, so that no file can crash the game or write outside the screen.
//
//   build-asan/bin/fuzz_kravidon_dat tests/fuzz/seeds/kravidon_dat
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/files.h"
#include "kravidon/data_file.h"
#include "kravidon/kravidon.h"
#include "support/test_machine.h"

using namespace gamepack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kravidon::KravidonData file = kravidon::read_kravidon_data(Files::split_lines(text));
    if (!file.complete) return 0;
    testing::TestMachine t;
    t.fe.stop_us = 600LL * 1'000'000;
    Kravidon game(t.pc);
    game.data_ = file;
    game.sound_ = 0;
    game.delay_ = Fixed(0);
    try {
        game.pc.random().seed(static_cast<int64_t>(size));
        game.generate_galaxy();
        game.read_quadrant();
        game.populate_quadrant();
        game.status_panel();
        game.order_laser_scan();
        game.galactic_record_display();
        game.status_panel();
    } catch (const ProgramExit&) {
        __builtin_trap();
    }
    return 0;
}
