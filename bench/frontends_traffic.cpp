// What the terminal front end sends: 25 yellow characters over a cyan screen, each
// moving one cell on every 0.1 s tick. The bytes written to the terminal are counted
// outside (bench/run reads them off tmux); the program only runs the ticks.
//   bench_frontends_traffic SECONDS
#include <cstdlib>

#include "console/program.h"

int main(int argc, char** argv) {
    using namespace gamepack;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    return run_program("bench_frontends_traffic", argc, argv, [&](Machine& pc) {
        constexpr int64_t kTickUs = 100'000;
        pc.locate({}, {}, 0);
        pc.color(0, 3);
        pc.cls();
        int column = 1;
        int64_t tick = pc.now_us();
        const int64_t end = tick + static_cast<int64_t>(seconds * 1e6);
        while (pc.now_us() < end) {
            const int next = column % 80 + 1;
            for (int row = 1; row <= 25; ++row) {
                pc.locate(row, column);
                pc.color(0, 3);
                pc.print(" ");
                pc.locate(row, next);
                pc.color(14, 3);
                pc.print("*");
            }
            column = next;
            tick += kTickUs;
            pc.wait_until_us(tick);
            if (!pc.inkey().empty()) break;
        }
    });
}
