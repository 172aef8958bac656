#include "rollgrid/data_file.h"

#include <algorithm>

namespace gamepack::rollgrid {

RollgridData read_rollgrid_data(const std::vector<std::string>& lines) {
    RollgridData data;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < std::min(count, kTitleLines); ++i) data.title.push_back(lines[i]);

    // The check mark is read before the maze, so a wrong mark is reported even when
    // the file is also short.
    if (count < kMarkLine) {
        data.status = DataStatus::kShort;
        return data;
    }
    if (lines[kMarkLine - 1] != "<*>") {
        data.status = DataStatus::kCorrupt;
        return data;
    }
    if (count < kDataLines) {
        data.status = DataStatus::kShort;
        return data;
    }
    for (int row = 0; row < kMazeRows; ++row) {
        data.maze[row] = lines[kMarkLine + row].substr(0, kMazeColumns);
    }
    // Fewer free cells than balls would leave the placement loop searching for ever.
    if (placement_cells(data.maze) < kBalls) {
        data.maze = {};
        data.status = DataStatus::kCorrupt;
        return data;
    }
    data.status = DataStatus::kOk;
    return data;
}

int placement_cells(const std::array<std::string, kMazeRows>& maze) {
    int free = 0;
    for (int row = kPlaceTop; row <= kPlaceBottom; ++row) {
        const std::string& text = maze[row - 1];
        for (int column = kPlaceLeft; column <= kPlaceRight; ++column) {
            if (column <= static_cast<int>(text.size()) && text[column - 1] == kFree) ++free;
        }
    }
    return free;
}

}  // namespace gamepack::rollgrid
