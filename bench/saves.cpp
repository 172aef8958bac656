// Saves after an hour of play, for each game, headless: the size of a save (budget
// 1 MB), the time a save takes (budget 20 ms: a hundred saves in a row at the hour,
// against the same run without them) and the time a program takes from its start to
// the moment of a save loaded (budget 0.5 s: the whole run of a program that loads the
// save and is stopped at once, its start included; the median of five).
//   bench_saves
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/random_keys.h"

namespace {

namespace fs = std::filesystem;
using gamepack::testing::ecorama_random_keys;
using gamepack::testing::kravidon_random_keys;
using gamepack::testing::rollgrid_random_keys;
using gamepack::testing::turngate_random_keys;

constexpr double kHour_s = 3600;

// Runs `program` in `dir` with `env` added; its exit status and wall seconds.
int run(const fs::path& program, const fs::path& dir, const std::vector<std::string>& env,
        double& wall_s) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        clearenv();
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Game {
    const char* name;
    const char* data;
    std::vector<std::string> keys;
    double keys_per_s;
};

// An hour of random keys, and `saves` saves to `save` just before the hour is up.
void write_script(const fs::path& path, const Game& game, unsigned seed, int saves,
                  const fs::path& save) {
    std::mt19937 rng(seed);
    std::exponential_distribution<double> gap(game.keys_per_s);
    std::uniform_int_distribution<size_t> pick(0, game.keys.size() - 1);
    std::ofstream out(path);
    double previous = 0;
    for (double t = 0.5; t < kHour_s - 30; t += 0.02 + gap(rng)) {
        out << "wait " << t - previous << " " << game.keys[pick(rng)] << "\n";
        previous = t;
    }
    out << "wait " << kHour_s - previous << "\n";
    for (int i = 0; i < saves; ++i) out << "wait 0.01 save " << save.string() << "\n";
}

}  // namespace

int main() {
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path source = fs::path(GAMEPACK_SOURCE_DIR);
    // Kravidon's call for a volunteer takes "aye" and its kin, and anything else ends
    // the program: here "aye" comes often enough that a mission follows another.
    std::vector<std::string> kravidon_keys = kravidon_random_keys();
    kravidon_keys.insert(kravidon_keys.end(), 40, "\"aye\" <Enter>");
    const Game games[] = {
        {"kravidon", "kravidon/KRAVIDON.DAT", kravidon_keys, 2.0},
        {"rollgrid", "rollgrid/ROLLGRID.DAT", rollgrid_random_keys(), 1.5},
        {"turngate", "turngate/TURNGATE.DAT", turngate_random_keys(), 1.0},
        {"ecorama", "ecorama/ECORAMA.DAT", ecorama_random_keys(), 2.0},
    };
    const fs::path scratch =
        fs::temp_directory_path() / ("bench_saves_" + std::to_string(getpid()));
    for (const Game& game : games) {
        const fs::path dir = scratch / game.name;
        fs::create_directories(dir / "home");
        fs::copy_file(source / game.data, dir / fs::path(game.data).filename());
        const fs::path save = dir / "game.sav";
        const std::vector<std::string> base = {"GAMEPACK_VIDEO=headless",
                                               // keys of a token come 0.1 s apart: room
                                               "GAMEPACK_MAX_SECONDS=7200", "GAMEPACK_TAIL=0",
                                               "HOME=" + (dir / "home").string(),
                                               "XDG_DATA_HOME=" + (dir / "home").string()};
        // A seed whose hour is played through (a random answer ends some games early).
        double with_s = 0, without_s = 0, load_s = 0;
        bool played = false;
        for (unsigned seed = 1990; seed < 2030 && !played; ++seed) {
            fs::remove(save);
            auto env = base;
            env.push_back("GAMEPACK_CLOCK=10:" + std::to_string(10 + seed % 50) + ":00");
            env.push_back("GAMEPACK_KEYS=" + (dir / "keys.txt").string());
            write_script(dir / "keys.txt", game, seed, 0, save);
            run(bin / game.name, dir, env, without_s);
            write_script(dir / "keys.txt", game, seed, 100, save);
            const int status = run(bin / game.name, dir, env, with_s);
            played = status == 3 && fs::exists(save);
        }
        if (!played) {
            std::printf("save of an hour of %s: no random game lasted the hour\n", game.name);
            continue;
        }
        auto env = base;
        env.push_back("GAMEPACK_LOAD=" + save.string());
        // The median of five loads: one run is at the mercy of the machine's other work.
        std::vector<double> loads(5);
        for (double& s : loads) run(bin / game.name, dir, env, s);
        std::sort(loads.begin(), loads.end());
        load_s = loads[loads.size() / 2];
        // The moment of the save: an hour, and the time the keys of each token took.
        std::ifstream in(save);
        std::string line;
        double moment_s = 0;
        while (std::getline(in, line) && line.rfind("tape ", 0) != 0)
            if (line.rfind("moment ", 0) == 0) moment_s = std::stod(line.substr(7)) / 1e6;
        std::printf(
            "save of %.0f minutes of %s: %.0f KB (budget 1024 KB an hour); saving %.1f ms "
            "(budget 20 ms); loading %.3f s (budget 0.5 s)\n",
            moment_s / 60, game.name, static_cast<double>(fs::file_size(save)) / 1024,
            std::max(0.0, with_s - without_s) * 1000 / 100, load_s);
    }
    fs::remove_all(scratch);
}
