#pragma once
// Runs build/bin/rollgrid headless in a folder of its own (see support/program_run.h),
// with data files made from their parts.
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/program_run.h"

namespace gamepack::rollgrid_scenario {

namespace fs = std::filesystem;

using testing::Dump;
using testing::read_file;
using Stretch = testing::LoggedStretch;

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

// 19 free cells in the centre box (its top corners walled) and 6 elsewhere: the balls
// fill them all, 19 of them already gathered, so a win registered at once scores.
inline MazeBuilder gathered_nineteen() {
    MazeBuilder m;
    for (int r = 12; r <= 14; ++r)
        for (int c = 37; c <= 43; ++c) m.free(r, c);
    m.set(12, 37, '#').set(12, 43, '#');
    for (int c : {10, 12, 14}) m.free(5, c).free(20, c);
    return m;
}

// A run of rollgrid in a folder of its own.
class GameRun : public testing::ProgramRun {
  public:
    explicit GameRun(const std::string& name) : ProgramRun("rollgrid", name) {}
    void data_file(const DataFile& file) const { write("ROLLGRID.DAT", file.bytes()); }
    std::optional<std::string> score_file() const { return file("ROLLGRID.TOP"); }
};

}  // namespace gamepack::rollgrid_scenario
