// The score box: a hand-written score file read, shown and rewritten byte for byte;
// sorting and the tie rule; when a result is saved; names with commas and quotes;
// both name questions; and files that are missing, short, garbage, huge, or whose
// rewrite fails part-way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "console/headless/screen_dump.h"
#include "console/numfmt.h"
#include "getfield/scorefile.h"
#include "support/library_fixture.h"
#include "support/lock_held.h"

namespace gamepack {
namespace {

namespace fs = std::filesystem;
using testing::LibraryOnMachine;

const std::string kFile =
    "\"Zed\",900,.25,\"01JAN90\"\r\n"
    "\"Amy\",800,.3,\"02JAN90\"\r\n"
    "\"Bob\",700,.4,\"03JAN90\"\r\n"
    "\"Cy\",600,.5,\"04JAN90\"\r\n"
    "\"Di\",500,.5,\"05JAN90\"\r\n"
    "\"Ed\",400,.6,\"06JAN90\"\r\n"
    "\"Flo\",300,1.5,\"07JAN90\"\r\n"
    "\"Gus\",200,2,\"08JAN90\"\r\n"
    "\"Hal\",-100,-.5,\"09JAN90\"\r\n"
    "\"Ivy\",-150,0,\"10JAN90\"\r\n";

std::vector<std::string> lines_of(const std::string& text) {
    return Files::split_lines(text);
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

class ScoreBox : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::test_folder("topten");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "ROLLGRID.DAT") << "data\r\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<LibraryOnMachine> machine(LibraryVariant v = LibraryVariant::kRollgrid) {
        FilePlaces places;
        places.current_dir = dir_.string();
        places.xdg_data_home = (dir_ / "elsewhere").string();
        auto m = std::make_unique<LibraryOnMachine>(v, DisplayCaps{}, 12LL * 3600 * 1'000'000,
                                                    CivilDate{1990, 1, 1}, places);
        m->lib.data_file = "ROLLGRID.DAT";
        return m;
    }
    void write(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
    std::string read() const {
        std::ifstream f(path(), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path path() const { return dir_ / "ROLLGRID.TOP"; }

    // One game's score box; `keys` (CP437) are typed from a second after the call.
    static void game(LibraryOnMachine& m, std::string& name, int16_t score, int16_t& best,
                     const std::string& keys, Fixed speed = Fixed::from_raw(4000)) {
        m.t.type(keys, m.seconds() + 1.0);
        std::string title = "ROLLGRID";
        float frame = 7, text = 1;
        m.lib.TOPTEN(title, name, speed, score, best, frame, text);
        EXPECT_EQ(title, "[ ROLLGRID TOP TEN SCOREBOX ]");
    }

    fs::path dir_;
};

TEST_F(ScoreBox, HandWrittenFileIsShownAndRewrittenByteForByte) {
    write(kFile);
    auto m = machine();
    std::string name;
    int16_t best = 0;
    std::string row17;
    game(*m, name, 450, best, cp437("Smith, J\r") + "k");
    EXPECT_EQ(name, cp437("Smith¬ J"));
    EXPECT_EQ(best, 450);

    // The box, its title and the table as it stood before the game.
    EXPECT_EQ(m->at(4, 5, 1), cp437("╔"));
    EXPECT_EQ(m->at(4, 66, 1), cp437("╗"));
    EXPECT_EQ(m->at(20, 5, 1), cp437("╚"));
    EXPECT_EQ(m->at(20, 66, 1), cp437("╝"));
    EXPECT_EQ(m->at(12, 5, 2), cp437("║ "));
    EXPECT_EQ(m->at(12, 65, 2), cp437(" ║"));
    EXPECT_EQ(m->at(4, 20, 29), "[ ROLLGRID TOP TEN SCOREBOX ]");
    EXPECT_EQ(m->at(6, 9, 51), "Zed              Score     900  Speed 0.25  01JAN90");
    EXPECT_EQ(m->at(14, 9, 51), "Hal              Score    -100  Speed -.50  09JAN90");
    EXPECT_EQ(m->at(16, 9, 20), "  CONGRATULATIONS!  ");
    EXPECT_EQ(m->at(17, 9, 51), "Current Game     Score     450  Speed 0.40  01JAN90");
    EXPECT_EQ(m->t.pc.cell(6, 9).bg, 1);   // text scheme 1: 11 on 1
    EXPECT_EQ(m->t.pc.cell(4, 5).fg, 14);  // frame scheme 7: 14 on 1

    std::vector<std::string> want = lines_of(kFile);
    want.insert(want.begin() + 5, cp437("\"Smith¬ J\",450,.4,\"01JAN90\""));
    want.pop_back();
    EXPECT_EQ(read(), join_lines(want));

    // Read back unchanged, and rewritten alike by the next save.
    std::string again = name;
    game(*m, again, 950, best, "k");
    want.insert(want.begin(), cp437("\"Smith¬ J\",950,.4,\"01JAN90\""));
    want.pop_back();
    EXPECT_EQ(read(), join_lines(want));
}

// The whole box as a player sees it once the name is in: frame, title, table, the
// current game and the closing prompt, in the frame, text and prompt colours.
TEST_F(ScoreBox, TheDrawnBox) {
    write(kFile);
    auto m = machine();
    std::string name;
    int16_t best = 0;
    game(*m, name, 450, best, "Smith, J\rk");
    std::vector<std::string> dump = lines_of(screen_dump(m->t.pc));
    ASSERT_GE(dump.size(), 52u);
    const std::vector<std::string> box{
        "    ╔══════════════[ ROLLGRID TOP TEN SCOREBOX ]═════════════════╗              ",
        "    ║                                                            ║              ",
        "    ║   Zed              Score     900  Speed 0.25  01JAN90      ║              ",
        "    ║   Amy              Score     800  Speed 0.30  02JAN90      ║              ",
        "    ║   Bob              Score     700  Speed 0.40  03JAN90      ║              ",
        "    ║   Cy               Score     600  Speed 0.50  04JAN90      ║              ",
        "    ║   Di               Score     500  Speed 0.50  05JAN90      ║              ",
        "    ║   Ed               Score     400  Speed 0.60  06JAN90      ║              ",
        "    ║   Flo              Score     300  Speed 1.50  07JAN90      ║              ",
        "    ║   Gus              Score     200  Speed 2.00  08JAN90      ║              ",
        "    ║   Hal              Score    -100  Speed -.50  09JAN90      ║              ",
        "    ║   Ivy              Score    -150  Speed 0.00  10JAN90      ║              ",
        "    ║     CONGRATULATIONS!                                       ║              ",
        "    ║   Current Game     Score     450  Speed 0.40  01JAN90      ║              ",
        "    ║                                                            ║              ",
        "    ║               <Press any <KEY> to continue >               ║              ",
        "    ╚════════════════════════════════════════════════════════════╝              ",
    };
    for (int r = 4; r <= 20; ++r) EXPECT_EQ(dump[r], box[r - 4]) << "row " << r;
    for (int r : {1, 2, 3, 21, 25}) EXPECT_EQ(dump[r], std::string(80, ' ')) << "row " << r;
    // Colours, two hex digits a cell: frame 14 on 1, text 11 on 1, prompt 0 on 3.
    const auto colours = [&](int r, int column, int count) {
        return dump[26 + r].substr(static_cast<size_t>(column - 1) * 2, count * 2);
    };
    EXPECT_EQ(colours(4, 5, 3), "e1e1e1");
    EXPECT_EQ(colours(6, 5, 4), "e1e1b1b1");
    EXPECT_EQ(colours(6, 64, 3), "b1e1e1");
    EXPECT_EQ(colours(16, 9, 2), "e1e1");  // the congratulation over the best score
    EXPECT_EQ(colours(19, 20, 3), "b10303");
    EXPECT_EQ(colours(4, 67, 1), "70");  // outside the box: untouched
}

// The congratulation and its alarm: for a result above the tenth or above the run's
// best, at full sound whatever the game's setting.
TEST_F(ScoreBox, CongratulationAndAlarm) {
    struct Case {
        const char* what;
        int16_t score, best;
        bool congratulated;
    } cases[] = {
        {"above the tenth", 450, 500, true},
        {"equal to the tenth, equal to the best", -150, -150, false},
        {"equal to the tenth, above the best", -150, -200, true},
    };
    const std::vector<double> alarm{2700, 2000, 2500, 2000, 2500};
    for (const auto& c : cases) {
        write(kFile);
        auto m = machine();
        m->lib.shared.SOUNDSETTING = 0;
        std::string name = "P";
        int16_t best = c.best;
        game(*m, name, c.score, best, "k");
        EXPECT_EQ(m->at(16, 9, 20), c.congratulated ? "  CONGRATULATIONS!  "
                                                    : format_number("Best Score:###,###  ", c.best))
            << c.what;
        EXPECT_EQ(m->tones(), c.congratulated ? alarm : std::vector<double>{}) << c.what;
    }
}

TEST_F(ScoreBox, WhenAResultIsSaved) {
    struct Case {
        const char* what;
        int16_t score, best;
        bool saved;
        int new_line;  // where the new result lands
    } cases[] = {
        {"equal to the tenth is not enough", -150, -200, false, 0},
        {"above the tenth", -149, -200, true, 9},
        {"equal to another ranks below it", 500, 0, true, 5},
        {"not above the run's best", 450, 450, false, 0},
        {"above the best of all", 1000, 999, true, 0},
    };
    for (const auto& c : cases) {
        write(kFile);
        auto m = machine();
        std::string name = "New";
        int16_t best = c.best;
        game(*m, name, c.score, best, "k");
        std::vector<std::string> want = lines_of(kFile);
        if (c.saved) {
            want.insert(want.begin() + c.new_line,
                        "\"New\"," + std::to_string(c.score) + ",.4,\"01JAN90\"");
            want.pop_back();
        }
        EXPECT_EQ(read(), join_lines(want)) << c.what;
        EXPECT_EQ(best, std::max(c.score, c.best)) << c.what;
    }
}

TEST_F(ScoreBox, FirstGameEverAndTheNameAskedOnce) {
    auto m = machine();
    std::string name;
    int16_t best = 0;
    // A score of 0 asks no name and saves nothing.
    game(*m, name, 0, best, "k");
    EXPECT_EQ(name, "");
    EXPECT_FALSE(fs::exists(path()));
    for (int r = 6; r <= 15; ++r)
        EXPECT_EQ(m->at(r, 9, 51), "                 Score       0  Speed 0.00         ") << r;
    EXPECT_EQ(m->at(16, 9, 18), "Best Score:      0");

    game(*m, name, 120, best, "Ann\rk");
    EXPECT_EQ(name, "Ann");
    std::string want = "\"Ann\",120,.4,\"01JAN90\"\r\n";
    for (int i = 0; i < 9; ++i) want += "\"\",0,0,\"\"\r\n";
    EXPECT_EQ(read(), want);

    // Later in the run the name is known: not asked, the first key goes on.
    game(*m, name, 130, best, "k");
    EXPECT_EQ(name, "Ann");
    EXPECT_EQ(read().substr(0, 24), "\"Ann\",130,.4,\"01JAN90\"\r\n");
    EXPECT_EQ(best, 130);
    // A second score that would enter the table but is below the run's best.
    game(*m, name, 125, best, "k");
    EXPECT_EQ(lines_of(read())[1], "\"Ann\",120,.4,\"01JAN90\"");
}

TEST_F(ScoreBox, NameQuestionOfEachVariant) {
    struct Case {
        LibraryVariant variant;
        int16_t score;
        bool asked;
    } cases[] = {
        {LibraryVariant::kRollgrid, -5, true},  {LibraryVariant::kRollgrid, 0, false},
        {LibraryVariant::kKravidon, -5, false}, {LibraryVariant::kKravidon, 0, false},
        {LibraryVariant::kKravidon, 5, true},
    };
    for (const auto& c : cases) {
        fs::remove(path());
        auto m = machine(c.variant);
        std::string name;
        int16_t best = -1000;
        game(*m, name, c.score, best, "Al\rk");
        EXPECT_EQ(name, c.asked ? "Al" : "") << c.score;
    }
}

TEST_F(ScoreBox, ADoubleQuoteInANameKeepsTheFileWhole) {
    write(kFile);
    auto m = machine();
    std::string name;
    int16_t best = 0;
    game(*m, name, 650, best, "O\"Neil\rk");
    EXPECT_EQ(name, "O'Neil");
    EXPECT_EQ(lines_of(read())[3], "\"O'Neil\",650,.4,\"01JAN90\"");
    // The next run reads every slot back.
    auto next = machine();
    std::string other = "Zoe";
    game(*next, other, 100, best = 0, "k");
    EXPECT_EQ(next->at(15, 9, 3), "Hal");
    EXPECT_EQ(next->at(9, 9, 6), "O'Neil");
}

// A line that cannot be read is an empty slot and reading goes on; a file of fewer
// lines fills only the slots it has; a file over the size of a score file, or no file
// at all, is not read.
TEST_F(ScoreBox, DamagedFilesLeaveTheTableAsThePartSays) {
    const auto file_lines = lines_of(kFile);
    const std::string valid_five =
        join_lines(std::vector<std::string>(file_lines.begin(), file_lines.begin() + 5));
    std::string ten_thousand = kFile;
    for (int i = 0; i < 10000; ++i) ten_thousand += "\"More\",1,1,\"01JAN90\"\r\n";
    std::string garbage;
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 7919) % 256);
    std::string huge_garbage;
    for (int i = 0; i < 10000; ++i) huge_garbage += "\",\"\",,\"x\r\n";
    std::string out_of_range = kFile;
    out_of_range.replace(out_of_range.find("900"), 3, "3.4E+38");  // score
    out_of_range.replace(out_of_range.find(".3,"), 2, "12");       // speed
    struct Case {
        const char* what;
        std::string file;
        std::string slots;  // the first letter of the name shown in each slot, '.' empty
    } cases[] = {
        {"truncated in the sixth line", valid_five + "\"Ed\",40", "ZABCD....."},
        {"a line missing its date", valid_five + "\"Ed\",400,.6\r\n" + kFile, "ZABCD.ZABC"},
        {"a number that is not one", valid_five + "\"Ed\",4x0,.6,\"06JAN90\"\r\n", "ZABCD....."},
        {"numbers the box cannot show", out_of_range, "..BCDEFGHI"},
        {"no line ends at all", "\"Zed\",900,.25,\"01JAN90\"", "Z........."},
        {"LF alone", "\"Zed\",900,.25,\"01JAN90\"\n\"Amy\",800,.3,\"02JAN90\"\n", "ZA........"},
        {"garbage", garbage, ".........."},
        {"ten thousand lines: too large for a score file", ten_thousand, ".........."},
        {"ten thousand lines of garbage", huge_garbage, ".........."},
        {"empty", "", ".........."},
    };
    for (const auto& c : cases) {
        write(c.file);
        auto m = machine();
        std::string name = "P";
        int16_t best = 0;
        game(*m, name, 0, best, "k");  // a score of 0 saves nothing
        std::string shown;
        for (int slot = 0; slot < 10; ++slot) {
            const std::string cell = m->at(6 + slot, 9, 1);
            shown += cell == " " ? "." : cell;
        }
        EXPECT_EQ(shown, c.slots) << c.what;
        EXPECT_EQ(read(), c.file) << c.what;  // read only
    }
}

// Lines 1, 5 and 10 damaged: a qualifying game keeps the seven good entries and adds
// the new one in its place.
TEST_F(ScoreBox, DamagedLinesCostNoOtherEntry) {
    std::vector<std::string> lines = lines_of(kFile);
    lines[0] = "\"Zed\",900,.25";
    lines[4] = "garbage \x01\xff";
    lines[9] = "\"Ivy\",1E39,0,\"10JAN90\"";
    write(join_lines(lines));
    auto m = machine();
    std::string name = "New";
    int16_t best = 0;
    game(*m, name, 650, best, "k");
    const std::string empty = "\"\",0,0,\"\"";
    EXPECT_EQ(lines_of(read()),
              (std::vector<std::string>{lines[1], lines[2], "\"New\",650,.4,\"01JAN90\"", lines[3],
                                        lines[5], lines[6], lines[7], lines[8], empty, empty}));
}

TEST_F(ScoreBox, AFailedReadIsNotRetriedUntilASave) {
    auto m = machine();
    std::string name = "P";
    int16_t best = 0;
    game(*m, name, 0, best, "k");  // no file: the failure is remembered
    write(kFile);
    game(*m, name, 0, best, "k");
    EXPECT_EQ(m->at(6, 9, 4), "    ");  // the table in memory, not the file
    // The save reads the file again and keeps what it holds.
    game(*m, name, 450, best, "k");
    EXPECT_EQ(lines_of(read())[5], "\"P\",450,.4,\"01JAN90\"");
    EXPECT_EQ(lines_of(read())[0], lines_of(kFile)[0]);
    write(kFile);
    game(*m, name, 0, best, "k");  // read again after the save
    EXPECT_EQ(m->at(6, 9, 4), "Zed ");
}

// A save that cannot be made now leaves the file as it was: the write fails part-way,
// the file is there but cannot be read, or another program keeps its lock past the
// wait. The run goes on with the result in the table in memory, and the next save
// writes it with its own, once the file can be read and locked again (or is gone, and
// the table in memory stands for it).
TEST_F(ScoreBox, AResultThatCannotBeSavedNowIsSavedWithTheNext) {
    const std::string too_large = kFile + std::string(80 * 1024, ' ');
    std::unique_ptr<testing::LockHeld> held;
    const std::string l1000 = "\"New\",1000,.4,\"01JAN90\"", l999 = "\"New\",999,.4,\"01JAN90\"",
                      zed = lines_of(kFile)[0], empty = "\"\",0,0,\"\"";
    const struct {
        const char* what;
        std::function<void(LibraryOnMachine&)> spoil;
        std::function<void()> mend;
        std::vector<std::string> best_three;
    } cases[] = {
        {"the write fails part-way",
         [](LibraryOnMachine& m) { m.t.pc.files().inject_write_fault(30); },
         [] {},
         {l1000, l999, zed}},
        {"too large",
         [&](LibraryOnMachine&) { write(too_large); },
         [&] { write(kFile); },
         {l1000, l999, zed}},
        {"too large, then gone",
         [&](LibraryOnMachine&) { write(too_large); },
         [&] { fs::remove(path()); },
         {l1000, l999, empty}},
        {"a folder in its place",
         [&](LibraryOnMachine&) {
             fs::remove(path());
             fs::create_directory(path());
         },
         [&] {
             fs::remove(path());
             write(kFile);
         },
         {l1000, l999, zed}},
        {"its lock kept by another program",
         [&](LibraryOnMachine& m) {
             m.t.pc.files().set_lock_wait(std::chrono::milliseconds(50));
             held = std::make_unique<testing::LockHeld>(path().string());
         },
         [&] { held.reset(); },
         {l1000, l999, zed}},
    };
    for (const auto& c : cases) {
        write(kFile);
        auto m = machine();
        c.spoil(*m);
        const bool folder = fs::is_directory(path());
        const std::string before = folder ? "" : read();
        std::string name = "New";
        int16_t best = 0;
        game(*m, name, 999, best, "k");
        EXPECT_EQ(best, 999) << c.what;
        EXPECT_EQ(fs::is_directory(path()), folder) << c.what;
        if (!folder) {
            EXPECT_TRUE(read() == before) << c.what;
        }
        c.mend();
        game(*m, name, 1000, best, "k");
        const auto lines = lines_of(read());
        ASSERT_EQ(lines.size(), 10u) << c.what;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), c.best_three)
            << c.what;
    }
}

// Two programs whose score boxes both read the file, then both save a result: the
// second save finds the first one's result and keeps it. A hundred times over, each
// pair held at a barrier between reading and saving, so they always overlap.
TEST_F(ScoreBox, TwoProgramsSavingAtOnceBothKeepTheirResults) {
    const auto save_in_child = [&](const char* who, int16_t score, int ready, int go) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        auto m = machine();
        // Half a second in, after the read and before the key that leads to the save.
        m->t.fe.schedule(500'000, [ready, go](Machine&) {
            char byte = 1;
            if (::write(ready, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(3);
        });
        std::string name = who;
        int16_t best = 0;
        game(*m, name, score, best, "k");
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    };
    for (int round = 0; round < 100; ++round) {
        write(kFile);
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t a = save_in_child("Ann", 450, ready[1], go[0]);
        const pid_t b = save_in_child("Bea", 650, ready[1], go[0]);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        char bytes[2] = {1, 1};
        ASSERT_EQ(::read(ready[0], bytes, 1) + ::read(ready[0], bytes + 1, 1), 2);
        ASSERT_EQ(::write(go[1], bytes, 2), 2);
        for (const pid_t child : {a, b}) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
        const auto lines = lines_of(read());
        ASSERT_EQ(lines.size(), 10u) << "round " << round;
        EXPECT_EQ(lines[3], "\"Bea\",650,.4,\"01JAN90\"") << "round " << round;
        EXPECT_EQ(lines[6], "\"Ann\",450,.4,\"01JAN90\"") << "round " << round;
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(ScoreLine, ParseAndFormat) {
    struct Case {
        std::string line;
        bool ok;
        std::string name = {};
        float score = 0, speed = 0;
        std::string date = {};
    } cases[] = {
        {"\"Ann\",500,.4,\"05MAR90\"", true, "Ann", 500, 0.4f, "05MAR90"},
        {" \"A, B\" , -12.5 , 1E0 , \"x\" ", true, "A, B", -12.5f, 1, "x"},
        // Numbers within what the box shows: "###,###" and "#.##".
        {"\"Ann\",999999,9.99,\"\"", true, "Ann", 999999, 9.99f, ""},
        {"\"Ann\",-99999,-.99,\"\"", true, "Ann", -99999, -0.99f, ""},
        {"\"Ann\",1000000,.4,\"\"", false},
        {"\"Ann\",-100000,.4,\"\"", false},
        {"\"Ann\",3.4E+38,.4,\"\"", false},
        {"\"Ann\",500,10,\"\"", false},
        {"\"Ann\",500,9.996,\"\"", false},
        {"\"\",0,0,\"\"", true, "", 0, 0, ""},
        {"\"Ann\",500,.4,\"05MAR90\",9", false},
        {"Ann,500,.4,\"05MAR90\"", false},
        {"\"Ann\",,.4,\"05MAR90\"", false},
        {"\"Ann\",1e99,.4,\"05MAR90\"", false},
        {"\"Ann\",500,.4,\"05MAR90", false},
        {"\"Ann\",500,.4", false},
        {"", false},
    };
    for (const auto& c : cases) {
        ScoreRecord r{"keep", 1, 1, "keep"};
        EXPECT_EQ(parse_score_line(c.line, r), c.ok) << c.line;
        if (!c.ok) {
            EXPECT_EQ(r.name, "keep") << c.line;
            continue;
        }
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.speed, c.speed);
        EXPECT_EQ(r.date, c.date);
    }
    EXPECT_EQ(format_score_line({"Ann", 500, 0.4f, "05MAR90"}), "\"Ann\",500,.4,\"05MAR90\"\r\n");
    EXPECT_EQ(format_score_line({"a\"b", -1234567, 0.125f, ""}), "\"a'b\",-1234567,.125,\"\"\r\n");
}

}  // namespace
}  // namespace gamepack
