// The screen dump's format: header, exact row widths, glyphs for control codes,
// attribute lines, the cursor line.
#include "console/headless/screen_dump.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_machine.h"

namespace gamepack {
namespace {

std::vector<std::string> lines_of(const std::string& dump) {
    EXPECT_FALSE(dump.empty());
    EXPECT_EQ(dump.back(), '\n');
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ScreenDump, FortyColumnText) {
    testing::TestMachine t;
    t.pc.set_width(40);
    t.pc.color(14, 1);
    t.pc.locate(2, 39, 1);
    t.pc.print(std::string("\x01\x7F", 2));  // the last two cells of row 2
    t.pc.color(15, 12);                      // a background above 7 stays as set
    t.pc.locate(25, 1);
    t.pc.print(std::string("\0\xE1", 2));
    t.pc.locate(10, 5, 0);

    const auto lines = lines_of(screen_dump(t.pc));
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines[0], "mode text 40");
    EXPECT_EQ(lines[2], std::string(38, ' ') + "☺⌂");
    EXPECT_EQ(lines[1], std::string(40, ' '));          // trailing blanks kept
    EXPECT_EQ(lines[25], " ß" + std::string(38, ' '));  // code 0 shows as a blank
    EXPECT_EQ(lines[26], "--");
    std::string row2;
    for (int i = 0; i < 38; ++i) row2 += "70";
    EXPECT_EQ(lines[28], row2 + "e1e1");
    EXPECT_EQ(lines[51].substr(0, 4), "fcfc");
    EXPECT_EQ(lines[52], "cursor 10 5 hidden");
}

TEST(ScreenDump, GraphicsModeShowsTextWrittenAndBlanksElsewhere) {
    testing::TestMachine t;
    ASSERT_TRUE(t.pc.set_screen(ScreenMode::kGraphics));
    t.pc.graphics().fill_box(0, 0, 639, 349, 4);  // pixels alone write no text
    t.pc.color(10, 2);
    t.pc.locate(3, 78, 1);
    t.pc.print("ok");

    const auto lines = lines_of(screen_dump(t.pc));
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines[0], "mode graphics");
    EXPECT_EQ(lines[1], std::string(80, ' '));
    EXPECT_EQ(lines[3], std::string(77, ' ') + "ok ");
    EXPECT_EQ(lines[27], std::string(160, '0'));
    EXPECT_EQ(lines[29], std::string(154, '0') + "a2a200");
    EXPECT_EQ(lines[52], "cursor 3 80 visible");
}

}  // namespace
}  // namespace gamepack
