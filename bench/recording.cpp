// Recording Rollgrid as it is played in real time, headless, with a key every second:
// the size of the recording, taken to an hour of play from the part after the title
// (budget 1 MB), and the CPU the recording adds to the game's own (budget: under a
// tenth): what recording an hour costs is measured in virtual time, where it shows
// above the noise, against the game's own CPU an hour in real time.
//   bench_recording [SECONDS]      (default 40: each real-time run)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_common.h"

namespace {

namespace fs = std::filesystem;

// Starts `program` with `env` added, waits for it, and gives back its CPU seconds.
double run_child(const std::string& program, const std::vector<std::string>& env, int& status) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int raw = 0;
    rusage usage{};
    wait4(pid, &raw, 0, &usage);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// The key script: no sound, the start key, then a tilt a second and now and then Enter
// and Y, so that a game that ends gives way to the next.
void write_keys(const fs::path& path, int seconds) {
    std::ofstream keys(path);
    keys << "wait 1 \"n\" wait 1 \"x\"\n";
    const char* tilts[] = {"<Up>", "<Left>", "<Down>", "<Right>"};
    for (int i = 0; i < seconds; ++i)
        keys << "wait 1 " << (i % 20 == 19 ? "<Enter> \"y\"" : tilts[i % 4]) << "\n";
}

// Bytes and machine time of a recording after the title (from 20 s on).
void play_part(const fs::path& rec, uintmax_t& bytes, int64_t& play_us) {
    constexpr int64_t kPlayFromUs = 20'000'000;
    std::ifstream in(rec, std::ios::binary);
    std::string line;
    int64_t clock_us = 0, from_us = -1;
    uintmax_t at = 0, from = 0;
    while (std::getline(in, line)) {
        at += line.size() + 1;
        if (line.rfind("c ", 0) == 0) clock_us += std::atoll(line.c_str() + 2);
        if (from_us < 0 && clock_us >= kPlayFromUs) from = at, from_us = clock_us;
    }
    if (from_us >= 0 && clock_us > from_us) {
        bytes += at - from;
        play_us += clock_us - from_us;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = gamepack::bench::seconds_arg(argc, argv, 40);
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const std::string rollgrid = (bin / "rollgrid").string();
    const fs::path dir =
        fs::temp_directory_path() / ("bench_recording_" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto env_for = [&](const char* time, double limit_s, const fs::path& keys) {
        return std::vector<std::string>{
            "GAMEPACK_VIDEO=headless", std::string("GAMEPACK_TIME=") + time,
            "GAMEPACK_KEYS=" + keys.string(), "GAMEPACK_MAX_SECONDS=" + std::to_string(limit_s),
            "XDG_DATA_HOME=" + dir.string()};
    };
    auto run = [&](std::vector<std::string> env, const fs::path& rec, double& cpu) {
        if (!rec.empty()) env.push_back("GAMEPACK_RECORD=" + rec.string());
        int status = 0;
        cpu = run_child(rollgrid, env, status);
        if (status == 3) return true;
        std::fprintf(stderr, "bench_recording: rollgrid ended with status %d\n", status);
        return false;
    };

    // The size, and the game's own CPU: Rollgrid played in real time, recorded and not.
    write_keys(dir / "keys", static_cast<int>(seconds));
    uintmax_t bytes = 0;
    int64_t play_us = 0;
    double cpu = 0, game_s = 0;
    if (!run(env_for("real", seconds, dir / "keys"), dir / "real.rec", cpu)) return 1;
    play_part(dir / "real.rec", bytes, play_us);
    if (!run(env_for("real", seconds, dir / "keys"), {}, game_s)) return 1;

    // What recording costs: an hour of the same play in virtual time, where the game
    // polls flat out (more polls to record than in real time), with and without the
    // recording in turns; the least of three of each.
    write_keys(dir / "hour", 3600);
    double with_s = 1e9, without_s = 1e9;
    for (int i = 0; i < 3; ++i) {
        if (!run(env_for("virtual", 3600, dir / "hour"), {}, cpu)) return 1;
        without_s = std::min(without_s, cpu);
        if (!run(env_for("virtual", 3600, dir / "hour"), dir / "hour.rec", cpu)) return 1;
        with_s = std::min(with_s, cpu);
    }
    fs::remove_all(dir);
    if (play_us <= 0 || game_s <= 0) {
        std::fprintf(stderr, "bench_recording: no play after the title was recorded\n");
        return 1;
    }
    const double per_hour = static_cast<double>(bytes) * 3600e6 / static_cast<double>(play_us);
    std::printf(
        "recording size: %.0f KB an hour of Rollgrid played in real time (%ju bytes over %.1f s "
        "of play; budget 1 MB)\n",
        per_hour / 1024, bytes, play_us / 1e6);
    const double recording_s = std::max(0.0, with_s - without_s);  // an hour's
    const double game_hour_s = game_s * 3600.0 / seconds;
    std::printf(
        "recording CPU: %.2f %% on top of the game's own (recording an hour of play costs %.3f s, "
        "measured in virtual time; the game itself %.1f s an hour in real time; budget 10 %%)\n",
        100.0 * recording_s / game_hour_s, recording_s, game_hour_s);
    return 0;
}
