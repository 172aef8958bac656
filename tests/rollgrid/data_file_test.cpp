// The reader of ROLLGRID.DAT, and the shipped file's promises: a closed maze, room for
// every ball, and a centre box that a ball can be rolled into from any free cell.
#include "rollgrid/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/files.h"
#include "rollgrid/rollgrid.h"
#include "support/test_machine.h"

namespace gamepack {
namespace {

using namespace rollgrid;

// A well-formed file: an open maze inside a wall of '#'.
std::vector<std::string> good_file() {
    // Fifteen title lines, four notes, the check mark and 25 maze rows make 45 lines. The mark is
    // therefore at index 19, and maze row r at index 19 + r: row 1 at 20, row 25 at 44. The tests
    // below edit lines by that sum.
    std::vector<std::string> lines(15, "title");
    for (int i = 16; i <= 19; ++i) lines.push_back("notes");
    lines.push_back("<*>");
    lines.push_back(std::string(80, '#'));
    for (int row = 2; row <= 24; ++row) lines.push_back("#" + std::string(78, ' ') + "#");
    lines.push_back(std::string(80, '#'));
    return lines;
}

// A maze whose placement area (rows 3-23, columns 3-78) holds exactly `free` blanks.
std::vector<std::string> file_with_free_cells(int free) {
    // Rows 2-24 are made solid first, so the only blanks left are those cut next. They fill
    // columns 3-72 from row 3 down, 70 to a row: 24 of them take row 3, columns 3-26. Above 1,470
    // (21 rows of 70) they would spill out of the area.
    std::vector<std::string> lines = good_file();
    for (int row = 2; row <= 24; ++row) lines[19 + row] = std::string(80, '#');
    for (int i = 0; i < free; ++i) lines[19 + 3 + i / 70][2 + i % 70] = ' ';
    return lines;
}

TEST(RollgridDataFile, StatusOfEachKindOfFile) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        DataStatus status;
    };
    std::vector<Case> cases;
    cases.push_back({"well formed", good_file(), DataStatus::kOk});
    {
        auto lines = good_file();
        // The mark must match exactly; one trailing blank is enough to refuse it.
        lines[19] = "<*> ";
        cases.push_back({"check mark followed by a blank", lines, DataStatus::kCorrupt});
    }
    {
        auto lines = good_file();
        lines.pop_back();
        cases.push_back({"44 lines", lines, DataStatus::kShort});
    }
    {
        auto lines = good_file();
        lines.resize(19);
        cases.push_back({"ends before the check mark", lines, DataStatus::kShort});
    }
    {
        auto lines = good_file();
        // Both faults at once: 30 lines is too few, yet the wrong mark decides the status. The
        // reader has to judge the mark before the length.
        lines.resize(30);
        lines[19] = "<+>";
        cases.push_back({"wrong mark in a short file", lines, DataStatus::kCorrupt});
    }
    cases.push_back({"no lines", {}, DataStatus::kShort});
    // This pair pins the limit: 24 blanks are refused and 25 accepted.
    cases.push_back({"24 free cells", file_with_free_cells(24), DataStatus::kCorrupt});
    cases.push_back({"25 free cells", file_with_free_cells(25), DataStatus::kOk});
    {
        // Free cells outside the placement area do not count.
        auto lines = file_with_free_cells(24);
        lines[21][1] = ' ';   // row 2
        lines[40][10] = ' ';  // row 21 is inside, column 11: counts
        lines[43][10] = ' ';  // row 24
        lines[30][78] = ' ';  // column 79
        cases.push_back({"one more free cell in the area, others outside", lines, DataStatus::kOk});
        // Takes back the one blank that counted, so the area is at 24 again while the three
        // outside it stay open.
        lines[40][10] = '#';
        cases.push_back({"free cells only outside the area", lines, DataStatus::kCorrupt});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(read_rollgrid_data(c.lines).status, c.status) << c.what;
    }
}

TEST(RollgridDataFile, KeepsTitleAndMazeAsWrittenAndCutsLongRows) {
    auto lines = good_file();
    lines[0] = "first title line";
    lines.push_back("after the 45th line: ignored");
    lines[22] = "#" + std::string(78, ' ') + "#extra";  // maze row 3
    // A short row is kept as it is, neither padded nor refused; the other open rows still give
    // enough free cells for kOk.
    lines[23] = "#  ";                                  // maze row 4, short
    const RollgridData data = read_rollgrid_data(lines);
    ASSERT_EQ(data.status, DataStatus::kOk);
    ASSERT_EQ(data.title.size(), 15u);
    EXPECT_EQ(data.title[0], "first title line");
    EXPECT_EQ(data.maze[2], "#" + std::string(78, ' ') + "#");
    EXPECT_EQ(data.maze[3], "#  ");
    EXPECT_EQ(data.maze[24], std::string(80, '#'));
}

// ---- the shipped ROLLGRID.DAT

std::vector<std::string> shipped_lines() {
    // A file that can't be read becomes no lines, which the reader reports as kShort, so the tests
    // stop at their first assertions.
    const auto lines = Files().read_lines(GAMEPACK_SOURCE_DIR "/rollgrid/ROLLGRID.DAT");
    return lines.value_or(std::vector<std::string>{});
}

TEST(RollgridShippedFile, TitleAndMazeHaveTheirShape) {
    const auto lines = shipped_lines();
    ASSERT_GE(lines.size(), 45u);
    const RollgridData data = read_rollgrid_data(lines);
    ASSERT_EQ(data.status, DataStatus::kOk);
    for (const std::string& line : data.title) EXPECT_LE(line.size(), 40u) << line;
    // The words the title screen writes over the title land on blanks.
    struct Word {
        // Counted from 1, as on the screen; the lookup below takes one off each.
        int row, column;
        std::string text;
    };
    for (const Word& w : {Word{5, 18, "WELCOME"}, Word{8, 20, "TO"}, Word{11, 17, "ROLLGRID"}}) {
        // WELCOME at row 5, column 18 needs blanks in columns 18-24 of title[4]. A title line
        // ending before column 24 fails too, since the piece cut from it is shorter than the word.
        EXPECT_EQ(data.title[w.row - 1].substr(w.column - 1, w.text.size()),
                  std::string(w.text.size(), ' '))
            << w.text;
    }
    for (int row = 1; row <= 25; ++row) {
        const std::string& text = data.maze[row - 1];
        // Must stop the test on failure: the loop below indexes all 80 characters.
        ASSERT_EQ(text.size(), 80u) << "row " << row;
        for (int column = 1; column <= 80; ++column) {
            const bool edge = row == 1 || row == 25 || column == 1 || column == 80;
            const char ch = text[column - 1];
            if (edge) {
                // The border may be drawn with any characters except these three, not just one
                // kind of wall.
                EXPECT_TRUE(ch != kFree && ch != kHole && ch != kBall) << row << "," << column;
            }
            EXPECT_NE(ch, kBall) << "no fixed balls: " << row << "," << column;
        }
    }
    EXPECT_GE(placement_cells(data.maze), kBalls);
    int holes = 0;
    for (const std::string& text : data.maze)
        holes += static_cast<int>(std::count(text.begin(), text.end(), kHole));
    EXPECT_GT(holes, 0);
}

// From every free cell where a ball may be dropped, some sequence of tilts rolls a lone
// ball into the centre box without losing it. Each tick is one of the nine tilts of one
// step per axis, rolled by the game's own movement.
TEST(RollgridShippedFile, CentreBoxCanBeReachedFromEveryPlacementCell) {
    const RollgridData data = read_rollgrid_data(shipped_lines());
    ASSERT_EQ(data.status, DataStatus::kOk);
    testing::TestMachine t;
    Rollgrid game(t.pc);
    game.sound_ = 0;
    game.set_master(data.maze);
    game.draw_maze();

    using Pos = std::pair<int, int>;
    // Each call is independent: the maze is restored from master_ and the balls are cleared before
    // ball 1 is put down, so no earlier roll leaves a trace. A row of 0 after the move means the
    // ball is gone, and gives no position. A blocked ball may simply return its starting cell.
    auto roll = [&](Pos from, float row_tilt, float column_tilt) -> std::optional<Pos> {
        game.maze_ = game.master_;
        game.balls_ = {};
        game.balls_left_ = 1;
        game.put_ball(1, from.first, from.second);
        game.row_tilt_ = row_tilt;
        game.column_tilt_ = column_tilt;
        game.move_ball(1);
        if (game.balls_[1].row == 0) return std::nullopt;
        return Pos{game.balls_[1].row, game.balls_[1].column};
    };
    // Every free cell is taken, not just those in the placement area, because a route to the box
    // may pass outside it.
    std::vector<Pos> cells;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (data.maze[row - 1][column - 1] == kFree) cells.push_back({row, column});
    // The cells one tick can lead to from each cell. A tilt that loses the ball adds nothing, so a
    // route found through this map never crosses a loss.
    std::map<Pos, std::set<Pos>> next;
    for (const Pos& p : cells)
        for (float rt : {-0.5f, 0.0f, 0.5f})
            for (float ct : {-1.0f, 0.0f, 1.0f})
                if (auto q = roll(p, rt, ct)) next[p].insert(*q);

    // Starts as the centre box, rows 12-14 by columns 37-43, 3 x 7 = 21 cells, and grows into the
    // set of cells with a route there.
    std::set<Pos> home;
    for (const Pos& p : cells)
        if (p.first >= 12 && p.first <= 14 && p.second >= 37 && p.second <= 43) home.insert(p);
    ASSERT_EQ(home.size(), 21u) << "the centre box is free";
    // Works backwards from the box: a cell joins once one of its moves lands in the set. Passes
    // repeat because a cell may be visited before the one it leads to has joined; a pass that adds
    // nothing ends the search. The set only grows and cells is finite, so it must end.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Pos& p : cells) {
            if (home.count(p)) continue;
            for (const Pos& q : next[p]) {
                if (home.count(q)) {
                    home.insert(p);
                    grew = true;
                    break;
                }
            }
        }
    }
    for (const Pos& p : cells) {
        // Cells outside the placement area may be stranded without harm, as no ball is dropped
        // there.
        const bool placeable = p.first >= kPlaceTop && p.first <= kPlaceBottom &&
                               p.second >= kPlaceLeft && p.second <= kPlaceRight;
        if (placeable) {
            EXPECT_TRUE(home.count(p)) << "stranded cell " << p.first << "," << p.second;
        }
    }
}

}  // namespace
}  // namespace gamepack
