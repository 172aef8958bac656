/*
 * Turns the lines of the data file into a title, a board and a status, and converts the top score
 * record from and to text. Both readers take their values through the same item rule, which cuts
 * at the first comma. A board is padded to full width before its free cells are counted, because
 * the count indexes each row directly. The turnstile shapes and the cells they can cover are kept
 * here too, and must agree with each other.
 */
#include "turngate/data.h"

#include <cmath>

#include "console/cp437.h"
#include "console/numfmt.h"

namespace gamepack::turngate {

namespace {

constexpr std::string_view kMarker = "<*>";
constexpr std::string_view kEndMarker = "<END>";
constexpr int kMarkerLine = 24;  // from 1
constexpr int kFirstBoardLine = 25;
constexpr int kEndLine = kFirstBoardLine + kRows;  // 50

std::string line_at(const std::vector<std::string>& lines, int number) {
    return number <= static_cast<int>(lines.size()) ? lines[number - 1] : std::string();
}

}  // namespace

const TurnstileShape& turnstile_shape(int position) {
    // Positions 1 to 4 lack the arm above, right, below and left in turn. Any other position makes
    // at() throw.
    static const std::array<TurnstileShape, 4> shapes{{
        {" ", cp437("═══╦═══"), cp437("║")},
        {cp437("║"), cp437("═══╣   "), cp437("║")},
        {cp437("║"), cp437("═══╩═══"), " "},
        {cp437("║"), cp437("   ╠═══"), cp437("║")},
    }};
    return shapes.at(static_cast<size_t>(position - 1));
}

bool covered_by_turnstile(int row, int column) {
    for (const Turnstile& t : kTurnstiles) {
        if (column == t.column && (row == t.row - 1 || row == t.row + 1)) return true;
        if (row == t.row && column >= t.column - 3 && column <= t.column + 3) return true;
    }
    return false;
}

// "  12,5" gives "12"; a line of blanks gives an empty item.
std::string read_item(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    const size_t comma = line.find(',', start);
    return std::string(line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
}

bool board_has_room(const Board& board) {
    int uncovered = 0, all = 0;
    for (int r = kTopRow; r <= kBottomRow; ++r) {
        for (int c = kLeftColumn; c <= kRightColumn; ++c) {
            if (static_cast<unsigned char>(board[r - 1][c - 1]) != kFloor) continue;
            ++all;
            if (!covered_by_turnstile(r, c)) ++uncovered;
        }
    }
    // Gems may use 23 of the 41 uncovered cells, which leaves 18 for 12 locks and 6 keys. The
    // figure may stand on a covered cell, so it adds only to the total.
    return uncovered >= kGems + kLocks + kKeys && all >= kGems + kLocks + kKeys + 1;
}

TurngateData read_turngate_data(const std::vector<std::string>& lines) {
    TurngateData data;
    for (int i = 1; i <= kTitleLines && i <= static_cast<int>(lines.size()); ++i) {
        data.title.push_back(lines[i - 1]);
    }
    // The size test comes first so that the index is valid. On this exit the board rows are still
    // empty strings and must not be indexed.
    if (static_cast<int>(lines.size()) < kMarkerLine ||
        read_item(lines[kMarkerLine - 1]) != kMarker) {
        data.status = DataStatus::kBadMarker;
        return data;
    }
    for (int r = 0; r < kRows; ++r) {
        std::string row = read_item(line_at(lines, kFirstBoardLine + r));
        // Leading blanks are already gone, so a row that starts with them has moved left and is
        // filled up at its right end.
        row.resize(kColumns, static_cast<char>(kFloor));
        data.board[r] = std::move(row);
    }
    if (static_cast<int>(lines.size()) < kEndLine || read_item(lines[kEndLine - 1]) != kEndMarker) {
        data.status = DataStatus::kBadEnd;
        return data;
    }
    data.status = board_has_room(data.board) ? DataStatus::kOk : DataStatus::kNoRoom;
    return data;
}

std::optional<double> read_top_score(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    const std::string item = read_item(text.substr(0, end));
    double value = 0;
    if (!parse_number(item, value) || !std::isfinite(value)) return std::nullopt;
    // A score the panel's field cannot show is no score.
    const std::string shown = format_number(kTopScoreField, value);
    // 1234567 needs nine characters with its commas, more than the field's eight.
    if (shown.size() != kTopScoreField.size() || shown.find('%') != std::string::npos)
        return std::nullopt;
    return value;
}

// The score stands before the first comma, where read_top_score looks for it.
std::string top_score_line(double score, std::string_view date, std::string_view time) {
    std::string line = score_number(score);
    line += ",\"";
    line += date;
    line += "\",\"";
    line += time;
    line += "\"\r\n";
    return line;
}

}  // namespace gamepack::turngate
