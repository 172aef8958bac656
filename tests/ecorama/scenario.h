#pragma once
// Runs build/bin/ecorama headless in a folder of its own (see support/program_run.h):
// the key script, the start-up answers, and the board's cells on the screen dump.
#include <string>
#include <vector>

#include "ecorama/ecorama.h"
#include "support/program_run.h"

namespace gamepack::ecorama_scenario {

using testing::Dump;
using testing::read_file;

// The rules question comes 12 s after the start (the title music takes that long
// whatever its notes), the score screen a moment after the opening questions.
constexpr double kRulesQuestion_s = 13;
// Keys typed early wait in the keyboard buffer for the questions.
constexpr double kTypeAhead_s = 1;
// When the answers typed ahead have brought the game to the first player's name.
constexpr double kEnrolment_s = 20;

class GameRun : public testing::ProgramRun {
  public:
    explicit GameRun(const std::string& name) : ProgramRun("ecorama", name, 3) {}

    // The keys from `at_s` on, `step_s` apart.
    double keys(double at_s, const std::vector<std::string>& tokens, double step_s = 0.3) {
        for (const std::string& t : tokens) {
            at(at_s, t);
            at_s += step_s;
        }
        return at_s;
    }
    // No rules, no sound, no comparing (or comparing with `digit`); ready, and the first
    // board.
    void start(const std::string& digit = "") {
        if (digit.empty()) {
            keys(kTypeAhead_s, {"\"n\"", "\"n\"", "\"n\""});
        } else {
            keys(kTypeAhead_s, {"\"n\"", "\"n\"", "\"y\""});
            at(kRulesQuestion_s + 2, "\"" + digit + "\"");
        }
        keys(kRulesQuestion_s + 4, {"\"y\"", "\"y\""});
    }
    // A click on the pixel: a move, the left button down and up 50 ms later.
    double click(double at_s, int x, int y, int buttons = 1) {
        const std::string p = std::to_string(x) + " " + std::to_string(y) + " ";
        at(at_s, "mouse " + p + "0");
        at(at_s + 0.1, "mouse " + p + std::to_string(buttons));
        at(at_s + 0.15, "mouse " + p + "0");
        return at_s + 0.5;
    }
    void data_lines(const std::vector<std::string>& cp437_lines) const {
        std::string bytes;
        for (const auto& l : cp437_lines) bytes += l + "\r\n";
        write("ECORAMA.DAT", bytes);
    }
};

// The digit a dump shows on the cell (row, column), blank when none was ever drawn.
inline char cell_digit(const Dump& d, int row, int column) {
    return d
        .rows[ecorama::text_row(row)][static_cast<size_t>(ecorama::text_column(row, column) - 1)];
}

inline std::vector<std::string> shipped_lines() {
    const auto text = read_file(GAMEPACK_SOURCE_DIR "/ecorama/ECORAMA.DAT");
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

}  // namespace gamepack::ecorama_scenario
