// TURNGATE.DAT's reader (markers, items, board rows, room for the pieces) and the
// TURNGATE.TOP line.
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "support.h"

namespace gamepack::turngate_test {
namespace {

// The shipped file's lines with some of them replaced (UTF-8 given, stored CP437).
std::vector<std::string> with_lines(std::initializer_list<std::pair<int, std::string>> changes) {
    std::vector<std::string> lines = shipped_lines();
    // Numbers count the file's lines from 1: 23 of title, the marker on 24, the 25 board rows on
    // 25 to 49 and the end marker on 50. A number past the end makes at() throw.
    for (const auto& [number, text] : changes) lines.at(number - 1) = cp437(text);
    return lines;
}

TEST(TurngateData, MarkersAndShortFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        DataStatus status;
    };
    std::vector<std::string> no_end = shipped_lines();
    no_end.pop_back();
    std::vector<std::string> no_marker = shipped_lines();
    no_marker.resize(23);
    // A marker is read as an item: leading blanks go and a comma ends it, but further text or a
    // trailing blank stays and spoils the match.
    const std::vector<Case> cases = {
        {"shipped", shipped_lines(), DataStatus::kOk},
        {"marker after blanks", with_lines({{24, "   <*>"}}), DataStatus::kOk},
        {"marker then a comma", with_lines({{24, "<*>,notes"}}), DataStatus::kOk},
        {"marker then text", with_lines({{24, "<*> title ends"}}), DataStatus::kBadMarker},
        {"marker with a trailing blank", with_lines({{24, "<*> "}}), DataStatus::kBadMarker},
        {"no marker line", no_marker, DataStatus::kBadMarker},
        {"missing file", {}, DataStatus::kBadMarker},
        {"end marker missing", no_end, DataStatus::kBadEnd},
        {"end marker wrong", with_lines({{50, "<END"}}), DataStatus::kBadEnd},
        {"end marker after blanks", with_lines({{50, "  <END>"}}), DataStatus::kOk},
    };
    for (const Case& c : cases) {
        const TurngateData data = read_turngate_data(c.lines);
        EXPECT_EQ(data.status, c.status) << c.what;
        // The title is filled in even when the status is a failure, with as many lines as there
        // are up to 23, so an empty input gives an empty title.
        EXPECT_EQ(data.title.size(), std::min<size_t>(c.lines.size(), 23)) << c.what;
    }
}

TEST(TurngateData, BoardRowsAreItemsCutAtACommaAndPaddedToEightyColumns) {
    const Board shipped = shipped_board();
    const TurngateData data = read_turngate_data(with_lines({
        {25 + 1, "   ║ leading blanks go"},  // board row 2
        {25 + 2, "║ a comma, and the rest is dropped"},
        {25 + 3, "║ short"},
    }));
    // The width is counted in CP437 bytes, one per character: 19 characters remain once the
    // leading blanks go, and 61 spaces bring them to 80.
    EXPECT_EQ(data.board[1], cp437("║ leading blanks go") + std::string(61, ' '));
    EXPECT_EQ(data.board[2], cp437("║ a comma") + std::string(71, ' '));
    EXPECT_EQ(data.board[3].size(), 80u);
    // The rows after them stay where they were.
    for (int r = 4; r < kRows; ++r) EXPECT_EQ(data.board[r], shipped[r]) << "row " << r + 1;
    for (const std::string& row : shipped) EXPECT_EQ(row.size(), 80u);
}

TEST(TurngateData, ABoardWithoutRoomForThePiecesIsCorrupt) {
    // 41 blank cells no turnstile covers and one that a turnstile covers: just enough.
    BoardBuilder full;
    // Blocks all 68 columns, 2 to 69, of every row inside the frame, so that the only blank cells
    // there are those opened below.
    for (int r = 2; r <= 24; ++r) full.put(r, 2, std::string(68, '#'));
    Board board = full.rows;
    int uncovered = 0;
    for (int r = 2; r <= 24 && uncovered < 41; ++r) {
        for (int c = 2; c <= 69 && uncovered < 41; ++c) {
            if (!covered_by_turnstile(r, c)) {
                board[r - 1][c - 1] = ' ';
                ++uncovered;
            }
        }
    }
    board[5][14] = ' ';  // (6, 15), the centre of turnstile 1
    EXPECT_TRUE(board_has_room(board));
    Board fewer = board;
    fewer[5][14] = '#';
    EXPECT_FALSE(board_has_room(fewer));  // 41 in all: no cell left for the figure
    Board covered = board;
    covered[1][1] = '#';
    covered[6][14] = ' ';  // (7, 15): under turnstile 1, no place for a lock or key
    // There are 42 blank cells again, but only 40 of them lie clear of the turnstiles, so the
    // total alone must not decide.
    EXPECT_FALSE(board_has_room(covered));

    std::vector<std::string> lines = shipped_lines();
    for (int r = 0; r < kRows; ++r) lines[24 + r] = fewer[r];
    // Both markers are still in place, so this status can come only from the board.
    EXPECT_EQ(read_turngate_data(lines).status, DataStatus::kNoRoom);
}

TEST(TurngateTopFile, FirstItemIsTheScoreAndAnythingElseReadsAsNothing) {
    struct Case {
        std::string text;
        std::optional<double> score;
    };
    // Only the first item of the first line counts: an empty line or a word there gives nothing,
    // even with a number after it. The bounds allow six characters, sign included, so 999999 and
    // -99999 pass and 1000000 does not.
    const std::vector<Case> cases = {
        {"2500,\"03-05-1990\",\"10:00:00\"\r\n", 2500},
        {"  3100\r\n", 3100},
        {"2750", 2750},
        {"", std::nullopt},
        {"\r\n2500\r\n", std::nullopt},
        {"top,2500", std::nullopt},
        {"1e999", std::nullopt},
        {std::string("\0\xff\x01", 3), std::nullopt},
        // Within what the panel's " ###,###" shows, or nothing.
        {"999999", 999999},
        {"-99999", -99999},
        {"1000000", std::nullopt},
        {"3.402823E+38,\"03-05-1990\",\"10:00:00\"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_top_score(c.text), c.score) << c.text;
    EXPECT_EQ(top_score_line(2725, "03-05-1990", "10:00:00"),
              "2725,\"03-05-1990\",\"10:00:00\"\r\n");
    // What the writer produces must be accepted by the reader, here at the full six digits.
    EXPECT_EQ(read_top_score(top_score_line(123456, "01-01-1990", "12:00:00")), 123456);
}

}  // namespace
}  // namespace gamepack::turngate_test
