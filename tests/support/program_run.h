#pragma once
// Runs one of the pack's programs headless in a folder of its own, with a key script
// timed in virtual seconds, and reads back what it left there: screen dumps, the
// sound log, other files and the exit status.
//
//   ProgramRun run("rollgrid", "perfect_win");
//   run.at(6.0, "\"n\"");                 // a key-script token at 6 s
//   run.snap(8.0, "board");               // a dump at 8 s, read back with run.dump("board")
//   EXPECT_EQ(run.run(), 3);
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/clean_environment.h"

namespace gamepack::testing {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A screen dump, its characters turned back into CP437. Reading a cell of a dump that
// was never written, or off its screen, fails the test with a message that says so.
struct Dump {
    std::string path;  // where it was read from
    std::string mode;
    std::array<std::string, 26> rows;     // rows 1 to 25
    std::array<std::string, 26> colours;  // per cell two hex digits
    std::string cursor;

    bool loaded() const { return !mode.empty(); }
    // The text at (row, column), `length` characters.
    std::string at(int row, int column, size_t length) const {
        if (!readable(row) || !on_screen(row, column, rows[row].size() + 1)) return {};
        return rows[row].substr(column - 1, length);
    }
    int fg(int row, int column) const { return colour(row, column, 0); }
    int bg(int row, int column) const { return colour(row, column, 1); }
    bool row_has(int row, const std::string& text) const {
        return readable(row) && rows[row].find(text) != std::string::npos;
    }

  private:
    bool readable(int row) const {
        if (!loaded()) {
            ADD_FAILURE() << "no screen dump at " << path << " (the program never wrote it)";
            return false;
        }
        if (row < 1 || row > 25) {
            ADD_FAILURE() << "row " << row << " is not on the screen of " << path;
            return false;
        }
        return true;
    }
    bool on_screen(int row, int column, size_t columns) const {
        if (column >= 1 && static_cast<size_t>(column) <= columns) return true;
        ADD_FAILURE() << "(" << row << ", " << column << ") is not on the screen of " << path;
        return false;
    }
    // The colour number of a cell's `digit`th hex digit (0 foreground, 1 background).
    int colour(int row, int column, int digit) const {
        if (!readable(row) || !on_screen(row, column, colours[row].size() / 2)) return -1;
        const char c = colours[row][2 * (column - 1) + digit];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        ADD_FAILURE() << "the colours of (" << row << ", " << column << ") in " << path
                      << " are not hex digits";
        return -1;
    }
};

inline Dump read_dump(const fs::path& path) {
    Dump d;
    d.path = path.string();
    std::istringstream in(read_file(path));
    if (!std::getline(in, d.mode)) return d;
    std::string line;
    for (int row = 1; row <= 25 && std::getline(in, line); ++row) d.rows[row] = cp437(line);
    std::getline(in, line);  // --
    for (int row = 1; row <= 25 && std::getline(in, line); ++row) d.colours[row] = line;
    std::getline(in, d.cursor);
    return d;
}

// One line of the sound log.
struct LoggedStretch {
    double start_s, freq_hz, duration_s;
};

class ProgramRun {
  public:
    // `program` is the name of a program in the build's bin folder; `name` makes the
    // run's folder unique. The harness runs on `tail_s` seconds after the last event.
    ProgramRun(std::string program, const std::string& name, double tail_s = 2)
        : program_(std::move(program)), tail_s_(tail_s) {
        dir_ =
            fs::temp_directory_path() / (program_ + "_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "home");
    }
    ~ProgramRun() {
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }
    const fs::path& dir() const { return dir_; }

    // Schedules one key-script token at `at_s` virtual seconds after the start.
    void at(double at_s, const std::string& token) { events_.emplace_back(at_s, token); }
    // Forgets the tokens scheduled, for another run in the same folder.
    void clear_events() { events_.clear(); }
    void snap(double at_s, const std::string& name) {
        at(at_s, "snap " + (dir_ / (name + ".dump")).string());
    }
    void write(const std::string& name, const std::string& bytes) const {
        write_file(dir_ / name, bytes);
    }

    // Runs the program at 10:00:00 on 03-05-1990 (so its random seed is fixed);
    // returns its exit status (124 when it ran out of wall time). The final dump is
    // "final".
    int run(const std::map<std::string, std::string>& extra_env = {}, int wall_limit_s = 120) {
        std::stable_sort(events_.begin(), events_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string script;
        double previous = 0;
        for (const auto& [t, token] : events_) {
            script += "wait " + std::to_string(t - previous) + " " + token + "\n";
            previous = t;
        }
        write("keys.txt", script);
        std::map<std::string, std::string> env = {
            {"GAMEPACK_VIDEO", "headless"},
            {"GAMEPACK_KEYS", (dir_ / "keys.txt").string()},
            {"GAMEPACK_CLOCK", "10:00:00"},
            {"GAMEPACK_DATE", "03-05-1990"},
            {"GAMEPACK_SCREEN", (dir_ / "final.dump").string()},
            {"GAMEPACK_SOUND_LOG", (dir_ / "sound.log").string()},
            {"GAMEPACK_TAIL", std::to_string(tail_s_)},
            {"XDG_DATA_HOME", (dir_ / "home").string()},
            {"HOME", (dir_ / "home").string()},
        };
        for (const auto& [k, v] : extra_env) env[k] = v;
        // None of the caller's own GAMEPACK_* variables reach the program.
        const std::string command = "cd " + shell_quote(dir_.string()) + " && " + clean_env(env) +
                                    "timeout " + std::to_string(wall_limit_s) + " " +
                                    shell_quote(GAMEPACK_BIN_DIR "/" + program_) +
                                    " > stdout.txt 2> stderr.txt";
        const int status = run_shell(command);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Of the last run: its wall time, and the peak memory (resident set) of the
    // program, in KB.
    double wall_s() const { return wall_s_; }
    long peak_memory_kb() const { return peak_memory_kb_; }

    Dump dump(const std::string& name) const { return read_dump(dir_ / (name + ".dump")); }
    std::string stderr_text() const { return read_file(dir_ / "stderr.txt"); }
    // A file the program left in its folder, if it is there.
    std::optional<std::string> file(const std::string& name) const {
        if (!fs::exists(dir_ / name)) return std::nullopt;
        return read_file(dir_ / name);
    }
    std::vector<LoggedStretch> sound() const {
        std::vector<LoggedStretch> out;
        std::istringstream in(read_file(dir_ / "sound.log"));
        LoggedStretch s{};
        while (in >> s.start_s >> s.freq_hz >> s.duration_s) out.push_back(s);
        return out;
    }
    // Stretches of `freq_hz` that start at or after `from_s`.
    int tones_at(double freq_hz, double from_s = 0) const {
        int n = 0;
        for (const LoggedStretch& s : sound()) n += s.freq_hz == freq_hz && s.start_s >= from_s;
        return n;
    }

  private:
    // Runs `command` through the shell and waits for it, keeping its wall time and the
    // largest resident set of it and everything it waited for.
    int run_shell(const std::string& command) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = -1;
        rusage usage{};
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
        wall_s_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        peak_memory_kb_ = usage.ru_maxrss;
        return status;
    }

    std::string program_;
    double tail_s_;
    double wall_s_ = 0;
    long peak_memory_kb_ = 0;
    fs::path dir_;
    std::vector<std::pair<double, std::string>> events_;
};

// Whether this build runs under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Random play: keys drawn from `keys`, about `keys_per_s` a second, for `virtual_s`
// virtual seconds, with the harness's time limit there; `seed` draws the keys and sets
// the clock the program starts at (and so its own random numbers). The program must be
// stopped by that limit (status 3), with no sanitizer report on its standard error.
inline void play_random_keys(ProgramRun& run, const std::vector<std::string>& keys,
                             double keys_per_s, double virtual_s, unsigned seed) {
    std::mt19937 rng(seed);
    std::exponential_distribution<double> gap(keys_per_s);
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    for (double t = 0.5; t < virtual_s; t += 0.02 + gap(rng)) run.at(t, keys[pick(rng)]);
    const unsigned minute = seed / 60 % 60, second = seed % 60;
    const std::string clock = std::string("10:") + (minute < 10 ? "0" : "") +
                              std::to_string(minute) + ":" + (second < 10 ? "0" : "") +
                              std::to_string(second);
    const int status =
        run.run({{"GAMEPACK_MAX_SECONDS", std::to_string(static_cast<int>(virtual_s))},
                 {"GAMEPACK_CLOCK", clock},
                 {"GAMEPACK_SOUND_LOG", "/dev/null"}},
                /*wall_limit_s=*/290);
    const std::string errors = run.stderr_text();
    const std::string replay = "seed " + std::to_string(seed) + ", clock " + clock +
                               ", key script " + (run.dir() / "keys.txt").string() + "\n";
    EXPECT_EQ(status, 3) << replay << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << replay << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << replay << errors;
}

// How much random play a test does: many short runs in the default build; fewer and
// longer ones in the sanitizer build, where each runs slower and a fault deep into a
// game matters most.
struct RandomPlaySpan {
    int seeds;
    double virtual_s;  // of each run
};
inline constexpr RandomPlaySpan kRandomPlay =
    kSanitizedBuild ? RandomPlaySpan{5, 2 * 3600.0} : RandomPlaySpan{20, 600.0};

// Calls `play(seed, virtual_s)` for each seed of kRandomPlay in turn, and stops at the
// first that fails, naming its seed.
inline void for_random_seeds(const std::function<void(unsigned seed, double virtual_s)>& play) {
    for (int i = 0; i < kRandomPlay.seeds; ++i) {
        const unsigned seed = 1990 + static_cast<unsigned>(i);
        {
            SCOPED_TRACE("random play with seed " + std::to_string(seed));
            play(seed, kRandomPlay.virtual_s);
        }
        if (::testing::Test::HasFailure()) {
            std::fprintf(stderr, "random play failed with seed %u\n", seed);
            return;
        }
    }
}

}  // namespace gamepack::testing
