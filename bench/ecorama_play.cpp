// Ecorama's random play, headless in virtual time: the wall time of one virtual hour of
// random keys and clicks (budget 5 s).
//   bench_ecorama_play [VIRTUAL_SECONDS]      (default 3600)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "console/program.h"
#include "ecorama/ecorama.h"

// Writes a script of random input, lets the game play it until the harness stops the run at the
// virtual time limit, and sets the wall time taken against the virtual time reached.
int main(int argc, char** argv) {
    using namespace gamepack;
    const double seconds = bench::seconds_arg(argc, argv, 3600);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("bench_ecorama_play_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Keys and left clicks, as the random play test plays them.
    std::vector<std::string> keys = {"<Up>",    "<Down>",  "<Left>", "<Right>", "<Home>",
                                     "<End>",   "<PgUp>",  "<PgDn>", "<Enter>", "<Enter>",
                                     "<Enter>", "<Space>", "\"y\"",  "\"1\"",   "\"2\""};
    // Twelve points add 24 entries to the 15 keys: for each point a bare move, and a press with
    // its release. With 39 entries and Enter listed three times, Enter comes up about once in 13.
    for (const int x : {60, 200, 330, 480})
        for (const int y : {40, 150, 260}) {
            const std::string at = std::to_string(x) + " " + std::to_string(y);
            keys.push_back("mouse " + at + " 0");
            keys.push_back("mouse " + at + " 1 mouse " + at + " 0");
        }
    // The fixed seed gives the same sequence of input on each run, so that timings can be
    // compared.
    std::mt19937 rng(1990);
    std::exponential_distribution<double> gap(2.0);
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    {
        std::ofstream script(dir / "keys.txt");
        double previous = 0;
        // Gaps average 0.52 s (0.02 plus a mean of 0.5), about 6,900 inputs an hour. The script
        // wants waits relative to the line before, hence the difference from `previous`.
        for (double t = 0.5; t < seconds; t += 0.02 + gap(rng)) {
            script << "wait " << t - previous << " " << keys[pick(rng)] << "\n";
            previous = t;
        }
    }
    bench::default_env("GAMEPACK_VIDEO", "headless");
    bench::default_env("GAMEPACK_TIME", "virtual");
    setenv("GAMEPACK_KEYS", (dir / "keys.txt").c_str(), 1);
    // Points the user's data directory at the scratch directory, which is removed after the run.
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    bench::default_env("GAMEPACK_MAX_SECONDS", std::to_string(static_cast<int>(seconds)));
    const auto t0 = std::chrono::steady_clock::now();
    int64_t virtual_us = 0;
    const int status = run_program("bench_ecorama_play", argc, argv, [&](Machine& pc) {
        // The harness stop leaves game.run() by an exception, so a line after it would not be
        // reached. The destructor notes the virtual time as the stack unwinds.
        struct Watch {
            Machine& pc;
            int64_t& out;
            ~Watch() { out = pc.now_us(); }
        } watch{pc, virtual_us};
        Ecorama game(pc);
        game.run();
    });
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::filesystem::remove_all(dir);
    // Only the stop at the time limit counts as success; a game that ends by itself has not played
    // the full time.
    if (status != ProgramExit::kHarnessStop) {
        std::fprintf(stderr, "bench_ecorama_play: the run did not end as expected (status %d)\n",
                     status);
        return 1;
    }
    std::printf(
        "ecorama random play: %.0f virtual s of random keys and clicks in %.2f s of wall time "
        "(budget 5 s per hour)\n",
        virtual_us / 1e6, wall_s);
    return 0;
}
