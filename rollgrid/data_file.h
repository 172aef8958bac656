#pragma once
// ROLLGRID.DAT: 15 title lines, 4 lines of notes, the check mark "<*>" on line 20 and
// the 25 rows of the maze on lines 21 to 45. Lines after the 45th are ignored.
#include <array>
#include <string>
#include <vector>

namespace gamepack::rollgrid {

inline constexpr int kTitleLines = 15;
inline constexpr int kMarkLine = 20;
inline constexpr int kMazeRows = 25;
inline constexpr int kMazeColumns = 80;
inline constexpr int kDataLines = kMarkLine + kMazeRows;  // 45
inline constexpr int kBalls = 25;

// Where the balls are dropped at the start of a game.
inline constexpr int kPlaceTop = 3, kPlaceBottom = 23, kPlaceLeft = 3, kPlaceRight = 78;

// Cell characters of a maze row (CP437).
inline constexpr char kFree = ' ';
inline constexpr char kBall = '*';
inline constexpr char kHole = static_cast<char>(176);  // ░
// What lies beyond the end of a short row, and beyond the maze: wall, drawn as █.
inline constexpr char kBeyond = static_cast<char>(219);

enum class DataStatus {
    kOk,
    kCorrupt,  // line 20 is not the check mark, or the maze has no room for the balls
    kShort,    // fewer than 45 lines
};

struct RollgridData {
    DataStatus status = DataStatus::kShort;
    std::vector<std::string> title;             // up to 15 lines, as the file has them
    std::array<std::string, kMazeRows> maze{};  // rows 1 to 25, at most 80 characters each
};

// Reads the lines of ROLLGRID.DAT (CP437, line ends removed). The maze is filled only
// when the status is kOk. Rows longer than 80 characters are cut to 80.
RollgridData read_rollgrid_data(const std::vector<std::string>& lines);

// The free cells of the maze in the placement area (rows 3-23, columns 3-78). The ball
// placement loop needs at least 25 of them to end.
int placement_cells(const std::array<std::string, kMazeRows>& maze);

}  // namespace gamepack::rollgrid
