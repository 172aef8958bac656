// Idle cost of a real front end: a program waiting at a key poll at a text prompt with
// its cursor shown, in the window or the terminal (whichever GAMEPACK_VIDEO names). Writes its CPU
// time as a share of one core over the wall time to OUTFILE (the terminal's screen is the program's
// own meanwhile).
//   bench_frontends_idle SECONDS OUTFILE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_common.h"
#include "console/program.h"

int main(int argc, char** argv) {
    using namespace gamepack;
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_frontends_idle SECONDS OUTFILE\n");
        return 1;
    }
    const double seconds = std::atof(argv[1]);
    const std::string out = argv[2];
    double cpu_s = 0, wall_s = 0;
    const int status = run_program("bench_frontends_idle", argc, argv, [&](Machine& pc) {
        pc.color(7, 0);
        pc.cls();
        pc.print("Your order? ");
        pc.locate({}, {}, 1);  // the cursor shown, blinking in the window
        // Settle first: the first picture, the audio device.
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < settle) pc.inkey();
        const double cpu0 = bench::cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        const auto end = t0 + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) pc.inkey();
        cpu_s = bench::cpu_seconds() - cpu0;
        wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        end_program();
    });
    if (status != 0 || wall_s <= 0) return status == 0 ? 1 : status;
    if (FILE* f = std::fopen(out.c_str(), "w")) {
        std::fprintf(f, "%.3f %.3f %.1f\n", 100.0 * cpu_s / wall_s, cpu_s, wall_s);
        std::fclose(f);
    }
    return 0;
}
