// Virtual speed: one virtual hour of a game loop (every 0.1 s tick polls 25 keys,
// moves 25 characters and paces), headless in virtual time. Prints the wall time
// (budget: 2 s).
//   bench_virtual_speed [VIRTUAL_SECONDS]      (default 3600)
#include <chrono>
#include <cstdio>

#include "bench_common.h"
#include "console/program.h"

int main(int argc, char** argv) {
    using namespace gamepack;
    const double seconds = bench::seconds_arg(argc, argv, 3600);
    bench::default_env("GAMEPACK_VIDEO", "headless");
    bench::default_env("GAMEPACK_TIME", "virtual");
    bench::default_env("GAMEPACK_TAIL", std::to_string(seconds + 10));
    bench::default_env("GAMEPACK_MAX_SECONDS", std::to_string(seconds + 10));

    double wall_s = 0;
    int64_t virtual_us = 0;
    const int status = run_program("bench_virtual_speed", argc, argv, [&](Machine& pc) {
        const auto t0 = std::chrono::steady_clock::now();
        const int64_t end_us = static_cast<int64_t>(seconds * 1e6);
        bench::TickWork work;
        int64_t mark_us = pc.now_us();
        while (pc.now_us() < end_us) {
            work.run(pc);
            pc.wait_until_us(mark_us + 100'000);
            mark_us = pc.now_us();
        }
        virtual_us = pc.now_us();
        wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
    if (status != ProgramExit::kNormal) {
        std::fprintf(stderr, "bench_virtual_speed: the run did not end as expected (status %d)\n",
                     status);
        return 1;
    }
    std::printf(
        "virtual speed: %.0f virtual s of 0.1 s ticks in %.3f s of wall time (budget 2 s per "
        "hour)\n",
        virtual_us / 1e6, wall_s);
    return 0;
}
