// Pace accuracy in real time: game ticks of 0.1 s (25 key polls, 25 characters
// moved, then a wait until 0.1 s after the previous tick mark), headless. Prints the
// median and the 99th percentile of how late each tick ends (budgets: 1 ms, 4 ms).
//   bench_pace [SECONDS]      (default 20)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_common.h"
#include "console/program.h"

int main(int argc, char** argv) {
    using namespace gamepack;
    const double seconds = bench::seconds_arg(argc, argv, 20);
    bench::default_env("GAMEPACK_VIDEO", "headless");
    bench::default_env("GAMEPACK_TIME", "real");
    bench::default_env("GAMEPACK_TAIL", std::to_string(seconds + 10));

    std::vector<double> errors_ms;
    const int status = run_program("bench_pace", argc, argv, [&](Machine& pc) {
        const int ticks = static_cast<int>(seconds * 10);
        bench::TickWork work;
        int64_t mark_us = pc.now_us();
        for (int i = 0; i < ticks; ++i) {
            work.run(pc);
            const int64_t target_us = mark_us + 100'000;
            pc.wait_until_us(target_us);
            mark_us = pc.now_us();
            errors_ms.push_back(std::abs(static_cast<double>(mark_us - target_us)) / 1000.0);
        }
    });
    if (status != ProgramExit::kNormal || errors_ms.empty()) {
        std::fprintf(stderr, "bench_pace: the run did not end as expected (status %d)\n", status);
        return 1;
    }
    std::sort(errors_ms.begin(), errors_ms.end());
    auto percentile = [&](double p) {
        const size_t i =
            std::min(errors_ms.size() - 1, static_cast<size_t>(p * (errors_ms.size() - 1) + 0.5));
        return errors_ms[i];
    };
    std::printf("pace error, median: %.3f ms over %zu ticks of 0.1 s (budget 1 ms)\n",
                percentile(0.5), errors_ms.size());
    std::printf("pace error, 99th percentile: %.3f ms (budget 4 ms)\n", percentile(0.99));
    return 0;
}
