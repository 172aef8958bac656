#pragma once
// The score file of the top-ten box: ten lines ending in CR LF, best result first,
// each a quoted name, the score, the speed and a quoted date, separated by commas:
//   "Ann",500,.4,"05MAR90"
// Kept apart from TOPTEN so the reader can be tested and fuzzed on its own.
#include <string>
#include <string_view>

namespace gamepack {

struct ScoreRecord {
    std::string name;
    float score = 0;
    float speed = 0;
    std::string date;
};

// Reads one line: a quoted text, a number, a number and a quoted text, with blanks
// allowed around the fields. False, and `out` untouched, when the line is not whole.
bool parse_score_line(std::string_view line, ScoreRecord& out);

// One line of the file, CR LF included. A double quote in a text would break the
// line, so it is written as "'".
std::string format_score_line(const ScoreRecord& record);

}  // namespace gamepack
