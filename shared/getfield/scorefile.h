#pragma once
// The score file of the top-ten box: ten lines ending in CR LF, best result first,
// each a quoted name, the score, the speed and a quoted date, separated by commas:
//   "Ann",500,.4,"05MAR90"
// Kept apart from TOPTEN so the reader can be tested and fuzzed on its own.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gamepack {

struct ScoreRecord {
    std::string name;
    float score = 0;
    float speed = 0;
    std::string date;
};

// Reads one line: a quoted text, a number, a number and a quoted text, with blanks
// allowed around the fields, each number within what the score box shows of it (a
// score of "###,###", a speed of "#.##"). False, and `out` untouched, when the line
// is not whole.
bool parse_score_line(std::string_view line, ScoreRecord& out);

// The ten slots of a score file, best first, from its lines: a line that cannot be
// read is an empty slot and reading goes on with the next, so one damaged line costs
// no other entry. Only the lines the file has are read: returns how many (at most
// ten); the slots after them are left as they were.
size_t read_score_lines(const std::vector<std::string>& lines,
                        std::array<ScoreRecord, 10>& best_first);

// One line of the file, CR LF included. A double quote in a text would break the
// line, so it is written as "'".
std::string format_score_line(const ScoreRecord& record);

}  // namespace gamepack
