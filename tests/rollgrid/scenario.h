#pragma once
// Runs build/bin/rollgrid headless in a folder of its own, with a key script timed in
// virtual seconds, and reads back what it left: screen dumps, the sound log, the
// score file and the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace gamepack::rollgrid_scenario {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A screen dump, its characters turned back into CP437.
struct Dump {
    std::string mode;
    std::array<std::string, 26> rows;     // rows 1 to 25
    std::array<std::string, 26> colours;  // per cell two hex digits
    std::string cursor;

    bool loaded() const { return !mode.empty(); }
    // The text at (row, column), `length` characters.
    std::string at(int row, int column, size_t length) const {
        return rows[row].substr(column - 1, length);
    }
    int fg(int row, int column) const {
        return std::stoi(colours[row].substr(2 * (column - 1), 1), nullptr, 16);
    }
    int bg(int row, int column) const {
        return std::stoi(colours[row].substr(2 * (column - 1) + 1, 1), nullptr, 16);
    }
    bool row_has(int row, const std::string& text) const {
        return rows[row].find(text) != std::string::npos;
    }
};

inline Dump read_dump(const fs::path& path) {
    Dump d;
    std::istringstream in(read_file(path));
    std::string line;
    if (!std::getline(in, line)) return d;
    for (int row = 1; row <= 25 && std::getline(in, line); ++row) d.rows[row] = cp437(line);
    std::getline(in, line);  // --
    for (int row = 1; row <= 25 && std::getline(in, line); ++row) d.colours[row] = line;
    std::getline(in, d.cursor);
    std::istringstream first(read_file(path));
    std::getline(first, d.mode);
    return d;
}

struct Stretch {
    double start_s, freq_hz, duration_s;
};

// A ROLLGRID.DAT written from its parts (UTF-8 text, stored as CP437 with CR LF).
struct DataFile {
    std::vector<std::string> title = std::vector<std::string>(15, "");
    std::string mark = "<*>";
    std::vector<std::string> maze;  // 25 rows
    std::string bytes() const {
        std::string out;
        auto line = [&out](const std::string& text) { out += cp437(text) + "\r\n"; };
        for (const auto& t : title) line(t);
        for (int i = 0; i < 4; ++i) line("notes");
        line(mark);
        for (const auto& row : maze) line(row);
        return out;
    }
};

// A maze of '#' with free cells and holes where the caller puts them.
struct MazeBuilder {
    std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, '#'));
    MazeBuilder& free(int row, int column) { return set(row, column, ' '); }
    MazeBuilder& set(int row, int column, char ch) {
        rows[row - 1][column - 1] = ch;
        return *this;
    }
    std::vector<std::string> utf8() const {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(cp437_to_utf8(r));
        return out;
    }
};

class GameRun {
  public:
    explicit GameRun(const std::string& name) {
        dir_ = fs::temp_directory_path() / ("rollgrid_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "home");
    }
    ~GameRun() {
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }
    const fs::path& dir() const { return dir_; }

    void data_file(const DataFile& file) { write(dir_ / "ROLLGRID.DAT", file.bytes()); }

    // Schedules one key-script token at `at_s` virtual seconds after the start.
    void at(double at_s, const std::string& token) { events_.emplace_back(at_s, token); }
    void snap(double at_s, const std::string& name) {
        at(at_s, "snap " + (dir_ / (name + ".dump")).string());
    }

    // Runs the program; returns its exit status (124 when it ran out of wall time).
    int run(const std::map<std::string, std::string>& extra_env = {}, int wall_limit_s = 120) {
        std::stable_sort(events_.begin(), events_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string script;
        double previous = 0;
        for (const auto& [t, token] : events_) {
            script += "wait " + std::to_string(t - previous) + " " + token + "\n";
            previous = t;
        }
        write(dir_ / "keys.txt", script);
        std::map<std::string, std::string> env = {
            {"GAMEPACK_VIDEO", "headless"},
            {"GAMEPACK_KEYS", (dir_ / "keys.txt").string()},
            {"GAMEPACK_CLOCK", "10:00:00"},
            {"GAMEPACK_DATE", "03-05-1990"},
            {"GAMEPACK_SCREEN", (dir_ / "final.dump").string()},
            {"GAMEPACK_SOUND_LOG", (dir_ / "sound.log").string()},
            {"GAMEPACK_TAIL", "2"},
            {"XDG_DATA_HOME", (dir_ / "home").string()},
            {"HOME", (dir_ / "home").string()},
        };
        for (const auto& [k, v] : extra_env) env[k] = v;
        std::string command = "cd '" + dir_.string() + "' && env";
        for (const auto& [k, v] : env) command += " " + k + "='" + v + "'";
        command += " timeout " + std::to_string(wall_limit_s) +
                   " '" GAMEPACK_BIN_DIR "/rollgrid' > stdout.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Dump dump(const std::string& name) const { return read_dump(dir_ / (name + ".dump")); }
    std::string stderr_text() const { return read_file(dir_ / "stderr.txt"); }
    std::optional<std::string> score_file() const {
        if (!fs::exists(dir_ / "ROLLGRID.TOP")) return std::nullopt;
        return read_file(dir_ / "ROLLGRID.TOP");
    }
    std::vector<Stretch> sound() const {
        std::vector<Stretch> out;
        std::istringstream in(read_file(dir_ / "sound.log"));
        Stretch s{};
        while (in >> s.start_s >> s.freq_hz >> s.duration_s) out.push_back(s);
        return out;
    }
    int tones_at(double freq_hz) const {
        int n = 0;
        for (const Stretch& s : sound()) n += s.freq_hz == freq_hz;
        return n;
    }

  private:
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    fs::path dir_;
    std::vector<std::pair<double, std::string>> events_;
};

}  // namespace gamepack::rollgrid_scenario
