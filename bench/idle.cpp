// Idle cost: a program waiting at a key poll in real time, headless. Prints its CPU
// time as a share of one core over the wall time (budget: 0.1 %).
//   bench_idle [SECONDS]      (default 10)
#include <chrono>
#include <cstdio>

#include "bench_common.h"
#include "console/program.h"

int main(int argc, char** argv) {
    using namespace gamepack;
    const double seconds = bench::seconds_arg(argc, argv, 10);
    bench::default_env("GAMEPACK_VIDEO", "headless");
    bench::default_env("GAMEPACK_TIME", "real");
    bench::default_env("GAMEPACK_TAIL", std::to_string(seconds));

    double cpu_s = 0, wall_s = 0;
    const int status = run_program("bench_idle", argc, argv, [&](Machine& pc) {
        const double cpu0 = bench::cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            for (;;) pc.inkey();
        } catch (const ProgramExit&) {
            cpu_s = bench::cpu_seconds() - cpu0;
            wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            throw;
        }
    });
    if (status != ProgramExit::kHarnessStop || wall_s <= 0) {
        std::fprintf(stderr, "bench_idle: the run did not end as expected (status %d)\n", status);
        return 1;
    }
    std::printf(
        "headless idle cost: %.3f %% of one core (%.3f s CPU over %.1f s waiting at a key poll; "
        "budget 0.1 %%)\n",
        100.0 * cpu_s / wall_s, cpu_s, wall_s);
    return 0;
}
