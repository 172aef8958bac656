// The reader of KRAVIDON.DAT: its sections, the title block's two endings, the
// comma-delimited field, and how far a short file reaches.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace gamepack::kravidon_test {
namespace {

using kravidon::read_kravidon_data;

// A file laid out from its parts; `title` lines end with the mark unless 25 are given.
std::vector<std::string> file_lines(const std::vector<std::string>& title, bool title_mark,
                                    const std::string& field_line = "Instructions",
                                    int pages = 11) {
    // The first mark ends a header, so the title starts behind it. With no title and title_mark
    // set, two marks stand together and give an empty title block.
    std::vector<std::string> f = {"notes", "<*>"};
    f.insert(f.end(), title.begin(), title.end());
    if (title_mark) f.push_back("<*>");
    f.push_back("skipped");
    // Every panel line has one extra character in front for the reader to drop. The numbers in the
    // text are template indexes; 17 to 20 and 37 to 39 get no line, and the reader has to jump
    // over them.
    for (int i = 1; i <= 16; ++i) f.push_back("|panel " + std::to_string(i));
    f.push_back("skipped");
    for (int i = 21; i <= 36; ++i) f.push_back("record " + std::to_string(i));
    for (int i = 40; i <= 51; ++i) f.push_back("scan " + std::to_string(i));
    f.push_back("prompt one");
    f.push_back("prompt two");
    f.push_back(field_line);
    f.push_back("option");
    f.push_back("<*>");
    for (int p = 1; p <= pages; ++p) {
        f.push_back("page " + std::to_string(p));
        f.push_back("<*>");
    }
    return f;
}

TEST(KravidonDataFile, SectionsInTheirPlaces) {
    const auto data = read_kravidon_data(file_lines({"title 1", "title 2"}, true));
    ASSERT_TRUE(data.complete);
    EXPECT_EQ(data.title, (std::vector<std::string>{"title 1", "title 2"}));
    EXPECT_EQ(data.templates[1], "panel 1") << "the first character is dropped";
    EXPECT_EQ(data.templates[16], "panel 16");
    EXPECT_EQ(data.templates[21], "record 21");
    EXPECT_EQ(data.templates[36], "record 36");
    EXPECT_EQ(data.templates[40], "scan 40");
    EXPECT_EQ(data.templates[51], "scan 51");
    EXPECT_EQ(data.prompt1, "prompt one");
    EXPECT_EQ(data.prompt2, "prompt two");
    ASSERT_TRUE(data.option_page_read);
    EXPECT_EQ(data.option_page, (std::vector<std::string>{"option"}));
    ASSERT_EQ(data.pages.size(), 11u);
    EXPECT_EQ(data.pages[10], (std::vector<std::string>{"page 11"}));
}

// At 25 lines the title block closes without reading a mark. A reader that waited for one would
// swallow the panels and misplace every later section.
TEST(KravidonDataFile, ATitleOfTwentyFiveLinesEndsWithoutItsMark) {
    std::vector<std::string> title;
    for (int i = 1; i <= 25; ++i) title.push_back("t" + std::to_string(i));
    const auto data = read_kravidon_data(file_lines(title, false));
    ASSERT_TRUE(data.complete);
    EXPECT_EQ(data.title.size(), 25u);
    EXPECT_EQ(data.templates[1], "panel 1") << "the line after the block is the skipped one";
}

TEST(KravidonDataFile, TheFieldBeforeTheOptionPageEndsAtAComma) {
    // The text before the comma is used up as the field, and the rest of the line becomes the
    // first line of the option page. Without a comma the whole line is the field, as in the
    // default layout, where the page holds just "option".
    const auto data = read_kravidon_data(file_lines({}, true, "Instructions,extra"));
    ASSERT_TRUE(data.option_page_read);
    EXPECT_EQ(data.option_page, (std::vector<std::string>{"extra", "option"}));
}

TEST(KravidonDataFile, HowFarAShortFileReaches) {
    const auto whole = file_lines({"t"}, true);
    // Cut before the second prompt line: nothing after the title can be used.
    const size_t prompt2 = std::find(whole.begin(), whole.end(), "prompt two") - whole.begin();
    auto data = read_kravidon_data({whole.begin(), whole.begin() + prompt2});
    EXPECT_FALSE(data.complete);
    // Cut inside page 5: four whole pages.
    const size_t page5 = std::find(whole.begin(), whole.end(), "page 5") - whole.begin();
    // The extra one keeps the text of page 5 but not the mark behind it, so that page is left out.
    // Missing pages do not clear complete, so code that needs all eleven must check the count too.
    data = read_kravidon_data({whole.begin(), whole.begin() + page5 + 1});
    EXPECT_TRUE(data.complete);
    EXPECT_EQ(data.pages.size(), 4u);
    // No header mark at all.
    EXPECT_FALSE(read_kravidon_data({"just", "lines"}).complete);
    EXPECT_FALSE(read_kravidon_data({}).complete);
}

TEST(KravidonDataFile, TheShippedFileIsWholeAndItsPagesFitTheirRows) {
    Game g;
    const auto& data = g.k.data_;
    ASSERT_TRUE(data.complete);
    ASSERT_EQ(data.pages.size(), 11u);
    EXPECT_LE(data.title.size(), 19u) << "the credit lines start on row 20";
    // This has to stop the test on failure, because the next line reads index 16.
    ASSERT_GE(data.option_page.size(), 17u);
    EXPECT_NE(data.option_page[16].find("\\          \\"), std::string::npos);
    for (int p = 1; p <= 11; ++p) {
        const size_t rows = p == 9 || p == 10 ? 23 : 24;
        EXPECT_LE(data.pages[p - 1].size(), rows) << "page " << p;
        for (const auto& line : data.pages[p - 1]) EXPECT_LE(line.size(), 79u) << "page " << p;
    }
    const auto& compass = data.pages[1];
    // Column 52 must be blank on these rows of page 2. The length is tested first because a line
    // shorter than 52 characters has no index 51.
    for (const int line : {6, 11, 16})
        EXPECT_TRUE(compass[line - 1].size() < 52 || compass[line - 1][51] == ' ') << line;
    EXPECT_LE(data.prompt1.size(), 69u) << "the delay shows from column 70";
}

}  // namespace
}  // namespace gamepack::kravidon_test
