// The tally file: its fields on disk, the one bubble pass, the rows on the score
// screen, and the comparison after a game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "support.h"
#include "support/lock_held.h"
#include "support/program_run.h"

namespace gamepack::ecorama_test {
namespace {

namespace fs = std::filesystem;

// Scores are written with a leading blank, as a stored number has it: 5 becomes " 5". Row 0, the
// last game's slot, is left for the test to fill, and the list may hold at most ten scores, as row
// 10 is the last one.
Tally scores(const std::vector<int>& list) {  // rows 1 to 10 from the lowest
    Tally t;
    for (size_t i = 0; i < list.size(); ++i) {
        t.rows[i + 1] = {"N" + std::to_string(i + 1),   " 28",      " 3",      "LAKE",
                         " " + std::to_string(list[i]), "01/01/90", "12:00:00"};
    }
    return t;
}

TEST(EcoramaTally, FieldsReadBackAsTheyWereWritten) {
    Tally t = scores({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // A comma separates the fields in the file, so the one in this name must be replaced, or every
    // later field of the row would shift by one. It comes back as the byte 0xAA, not as a comma.
    t.rows[0] = {"Smith, J.", " 28", " 0", "MEADOW", " 12", "03/05/90", "10:00:00"};
    // A name that reads like the end mark must not end the file early; it is stored as "(END)",
    // without its blanks.
    t.rows[3][0] = " <END> ";
    const std::string text = format_tally(t);
    EXPECT_TRUE(text.ends_with("\r\n<END>\r\n"));
    EXPECT_NE(text.find("Smith\xaa J., 28, 0,MEADOW, 12,03/05/90,10:00:00\r\n"), std::string::npos);
    EXPECT_NE(text.find("(END)"), std::string::npos);
    Tally back;
    ASSERT_TRUE(parse_tally(text, back));
    EXPECT_EQ(back.rows[0][0], "Smith\xaa J.");
    EXPECT_EQ(back.rows[0][3], "MEADOW");
    EXPECT_EQ(back.rows[3][0], "(END)");
    // Written as " 10": the leading blank does not survive the reading.
    EXPECT_EQ(back.rows[10][4], "10");
    EXPECT_EQ(back.heading, t.heading);
    EXPECT_EQ(back.underline, t.underline);
}

TEST(EcoramaTally, ReadingFailsWithoutTheEndMarkAndNumbersAreLeadingNumbers) {
    const Tally t = scores({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::string text = format_tally(t);
    Tally back;
    // The last 7 bytes are "<END>" and its CR LF, so all the rows are still there and only the
    // mark is gone.
    EXPECT_FALSE(parse_tally(text.substr(0, text.size() - 7), back));  // no "<END>"
    EXPECT_FALSE(parse_tally("", back));
    EXPECT_FALSE(parse_tally("a\r\nb\r\n,,,\r\n", back));
    // With the end mark present, one row of two fields is enough: the fields it lacks read back as
    // empty texts.
    EXPECT_TRUE(parse_tally("heading\r\nline\r\nAnn,28\r\n<END>\r\n", back));
    EXPECT_EQ(back.rows[0][1], "28");
    EXPECT_EQ(back.rows[0][2], "");
    EXPECT_EQ(tally_number(" 12abc"), 12);
    EXPECT_EQ(tally_number("abc"), 0);
    EXPECT_EQ(tally_number(""), 0);
}

// The new game starts in row 0, below the lowest score, and climbs while its score is strictly
// greater than the next row's. With 12 it passes 5 and 10 and stops under 15, and the 5 it passed
// first is left in row 0. One pass is enough because rows 1 to 10 are already in order.
TEST(EcoramaTally, OneBubblePassLetsABetterGameInAndEqualScoresNeverPass) {
    struct Case {
        int last_game;
        std::vector<int> list_after;  // rows 1 to 10
        int row0_after;
    };
    const Case cases[] = {
        {0, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}, 0},    // not good enough
        {5, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}, 5},    // equal to the lowest: stays out
        {12, {10, 12, 15, 20, 25, 30, 35, 40, 45, 50}, 5},  // in at its place
        {45, {10, 15, 20, 25, 30, 35, 40, 45, 45, 50}, 5},  // below the equal score
        {99, {10, 15, 20, 25, 30, 35, 40, 45, 50, 99}, 5},  // the new best
    };
    for (const Case& c : cases) {
        // sort_tally changes the table in place, so each case needs a fresh list.
        Tally t = scores({5, 10, 15, 20, 25, 30, 35, 40, 45, 50});
        t.rows[0] = {"New", " 28", " 1", "LAKE", " " + std::to_string(c.last_game), "", ""};
        sort_tally(t);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(tally_number(t.rows[static_cast<size_t>(i)][4]),
                      c.list_after[static_cast<size_t>(i - 1)])
                << c.last_game << " row " << i;
        EXPECT_EQ(tally_number(t.rows[0][4]), c.row0_after) << c.last_game;
        // The two 45s look alike in the scores; only the name shows that the new game stopped in
        // row 8, under the older one in row 9.
        if (c.last_game == 45) {
            EXPECT_EQ(t.rows[8][0], "New");
        }
    }
}

// A game that compares scores, with a tally file in a temporary folder of its own. The folder's
// name holds the test's name and the process id, so test programs running side by side do not
// share it. Two objects of the same name must not live at once: the second would empty the first
// one's folder.
struct TallyGame : Game {
    fs::path dir;
    // The base class is built before `dir`, so the folder's path cannot be passed to it from
    // there; places() works out the same path by itself. The two expressions must stay alike, or
    // the destructor would remove the wrong folder.
    explicit TallyGame(const std::string& name)
        : Game(1, true, places(name)),
          dir(fs::temp_directory_path() / ("ecorama_tally_" + name + std::to_string(::getpid()))) {
        game.compare_ = 1;
        game.tally_name_ = "ECORA4.DAT";
        game.start_date_ = "01/01/90";
    }
    ~TallyGame() { fs::remove_all(dir); }
    // Static because it runs before the object exists. It empties the folder first, so that
    // nothing left by an earlier run is read as a tally file.
    static FilePlaces places(const std::string& name) {
        FilePlaces p;
        const fs::path d =
            fs::temp_directory_path() / ("ecorama_tally_" + name + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        p.xdg_data_home = d.string();
        p.current_dir = d.string();
        return p;
    }
    // The "gamepack" folder is not made here: a test that writes the file itself must create it
    // first.
    fs::path file() const { return dir / "gamepack" / "ECORA4.DAT"; }
};

// The list runs from 5 to 50: 60 beats the highest, 20 only the lowest, and 5 merely equals the
// lowest, which is not enough. No file exists beforehand, so the list that is written comes from
// the table in memory.
TEST(EcoramaTally, TheComparisonCongratulatesAQualifyingScoreAndWritesTheList) {
    struct Case {
        float score;
        const char* row22;
        const char* row23;
        bool listed;
    };
    const Case cases[] = {
        {60, "CONGRATULATIONS!!!  P1", "You not only won, but you have the highest score.", true},
        {20, "CONGRATULATIONS!  P1", "Your score qualifies for the top ten highest scores.", true},
        {5, "SORRY!    You do not have a high score.", "", false},
    };
    for (const Case& c : cases) {
        TallyGame g(std::to_string(static_cast<int>(c.score)));
        g.game.tally_ = scores({5, 10, 15, 20, 25, 30, 35, 40, 45, 50});
        g.game.highest_ = 50;
        g.game.lowest_ = 5;
        g.game.players_[1].score = c.score;
        g.game.COMPARESCORE(1);
        // The string counts from 0 and the screen from 1, so index 9 is column 10.
        EXPECT_EQ(g.row_text(22).substr(9, std::string(c.row22).size()), c.row22);
        EXPECT_EQ(g.row_text(23).substr(9, std::string(c.row23).size()), c.row23);
        Tally on_disk;
        ASSERT_TRUE(parse_tally(testing::read_file(g.file()), on_disk)) << g.file();
        bool listed = false;
        for (int i = 1; i <= 10; ++i) listed |= on_disk.rows[static_cast<size_t>(i)][0] == "P1";
        EXPECT_EQ(listed, c.listed) << c.score;
        // Row 0 is saved too: it holds the row pushed out of the list, N1 with 5, or the game
        // itself when it did not qualify.
        EXPECT_EQ(on_disk.rows[0][0], c.listed ? "N1" : "P1");
        EXPECT_EQ(g.row_text(25).substr(24, 31), "< I'm writing the tally file! >");
    }
}

// The file is read again when the game is saved: a game that another program saved
// into it meanwhile stays, and this one goes in among them.
TEST(EcoramaTally, AGameSavedMeanwhileByAnotherProgramIsKept) {
    // Memory holds the first list while the disk already holds the second. Saving 42 into the
    // second drops its lowest, N1 with 10, and puts P1 between N8 with 40 and N9 with 45. Saving
    // from memory alone would lose "Other" with 38.
    TallyGame g("meanwhile");
    fs::create_directories(g.file().parent_path());
    testing::write_file(g.file(), format_tally(scores({5, 10, 15, 20, 25, 30, 35, 40, 45, 50})));
    ASSERT_TRUE(g.game.LOADTALLY(g.game.tally_name_));
    Tally theirs = scores({10, 15, 20, 25, 30, 35, 38, 40, 45, 50});
    theirs.rows[7][0] = "Other";
    testing::write_file(g.file(), format_tally(theirs));
    g.game.tally_.rows[0] = {"P1", " 28", " 3", "LAKE", " 42", "01/01/90", "12:00:00"};
    ASSERT_EQ(g.game.SAVETALLY(g.game.tally_name_), Files::Saved::kYes);
    Tally on_disk;
    ASSERT_TRUE(parse_tally(testing::read_file(g.file()), on_disk));
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back(on_disk.rows[static_cast<size_t>(i)][0]);
    EXPECT_EQ(names, (std::vector<std::string>{"N2", "N3", "N4", "N5", "N6", "Other", "N8", "P1",
                                               "N9", "N10"}));
    EXPECT_EQ(on_disk.rows[0][0], "N1");
}

// A write that fails turns comparing off, unlike a save that is only put off, which leaves
// compare_ at 1. There was no file before, so not even a part of one may be left.
TEST(EcoramaTally, AFileThatCannotBeWrittenSwitchesComparingOff) {
    TallyGame g("fault");
    g.game.players_[1].score = 3;
    g.t.pc.files().inject_write_fault(10);
    g.game.COMPARESCORE(1);
    EXPECT_EQ(g.game.compare_, 0);
    EXPECT_FALSE(fs::exists(g.file()));
}

// Every text in angle brackets that row 25 showed from now on, for a minute of machine
// time, while `keys` are typed at their seconds from now.
std::shared_ptr<std::vector<std::string>> watch_row_25(
    TallyGame& g, const std::vector<std::pair<double, char>>& keys = {}) {
    // Shared, because the scheduled looks go on adding to it after this function has returned.
    auto seen = std::make_shared<std::vector<std::string>>();
    std::vector<testing::TestFrontEnd::Event> events;
    const int64_t from = g.t.pc.now_us();
    for (const auto& key : keys) {
        const auto ch = static_cast<uint8_t>(key.second);
        events.push_back({from + testing::TestMachine::us(key.first), [ch](Machine& m) {
                              m.input(InputEvent::key_press(Key{ch, 0, 0}));
                          }});
    }
    // A look every 100 ms, 600 in all. A text that stays is noted once, and one shown for less
    // than 100 ms can be missed.
    for (int64_t us = from; us < from + 60'000'000; us += 100'000) {
        events.push_back({us, [&g, seen](Machine&) {
                              const std::string row = g.row_text(25);
                              const size_t at = row.find('<');
                              if (at == std::string::npos) return;
                              const std::string text = row.substr(at, row.rfind('>') - at + 1);
                              if (seen->empty() || seen->back() != text) seen->push_back(text);
                          }});
    }
    // A key at 1 s falls on the same moment as a look. The keys were added first and the sort is
    // stable, so the key still goes before the look.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.at_us < b.at_us; });
    for (auto& e : events) g.t.fe.schedule(e.at_us, std::move(e.apply));
    return seen;
}

// A game that cannot be saved now leaves the file as it was: the file is there but
// cannot be read, or another program keeps its lock past the wait. The bottom row says
// so, comparing goes on, and the next game's save writes both games in.
TEST(EcoramaTally, AGameThatCannotBeSavedNowIsSavedWithTheNext) {
    const std::string list = format_tally(scores({5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));
    const std::string unreadable =
        "< The tally file ECORA4.DAT cannot be read: scores are kept for later >";
    // Outside the cases because two functions share it: one takes the lock and the other lets it
    // go.
    std::unique_ptr<testing::LockHeld> held;
    const struct {
        const char* what;
        std::function<void(TallyGame&)> spoil;
        std::function<void(TallyGame&)> mend;
        std::string report;
    } cases[] = {
        {"too large",
         [&](TallyGame& g) { testing::write_file(g.file(), list + std::string(80 * 1024, ' ')); },
         [&](TallyGame& g) { testing::write_file(g.file(), list); }, unreadable},
        {"too large, then gone",
         [&](TallyGame& g) { testing::write_file(g.file(), list + std::string(80 * 1024, ' ')); },
         [&](TallyGame& g) { fs::remove(g.file()); }, unreadable},
        {"a folder in its place",
         [&](TallyGame& g) {
             fs::remove(g.file());
             fs::create_directory(g.file());
         },
         [&](TallyGame& g) {
             fs::remove(g.file());
             testing::write_file(g.file(), list);
         },
         unreadable},
        {"its lock kept by another program",
         [&](TallyGame& g) {
             // The lock is held until the case is mended, so any wait runs out; a short one keeps
             // the test quick.
             g.t.pc.files().set_lock_wait(std::chrono::milliseconds(50));
             held = std::make_unique<testing::LockHeld>(g.file().string());
         },
         [&](TallyGame&) { held.reset(); },
         "< The tally file ECORA4.DAT is in use: scores are kept for later >"},
    };
    for (const auto& c : cases) {
        TallyGame g("kept");
        fs::create_directories(g.file().parent_path());
        testing::write_file(g.file(), list);
        ASSERT_TRUE(g.game.LOADTALLY(g.game.tally_name_));
        g.game.highest_ = 50;
        g.game.lowest_ = 5;
        c.spoil(g);
        const bool folder = fs::is_directory(g.file());
        const std::string before = folder ? "" : testing::read_file(g.file());
        // After the spoiling and before the save, as the looks are timed from this call.
        const auto seen = watch_row_25(g);
        g.game.players_[1].score = 42;
        g.game.COMPARESCORE(1);
        EXPECT_EQ(g.game.compare_, 1) << c.what;
        EXPECT_EQ(fs::is_directory(g.file()), folder) << c.what;
        if (!folder) {
            // Compared inside EXPECT_TRUE so that a failure does not print more than 80 KB of
            // file.
            EXPECT_TRUE(testing::read_file(g.file()) == before) << c.what;
        }
        ASSERT_FALSE(seen->empty()) << c.what;
        EXPECT_EQ(seen->back(), c.report) << c.what;
        EXPECT_EQ(g.row_text(25).find('<'), std::string::npos) << c.what << ": the row is cleared";
        c.mend(g);
        g.game.players_[1].name = "Q1";
        g.game.players_[1].score = 12;
        // Both games must now be in the file, whether it still has the old list or is gone. P1
        // with 42 pushes out N1 with 5, then Q1 with 12 pushes out N2 with 10, which ends in row
        // 0.
        g.game.COMPARESCORE(1);
        Tally on_disk;
        ASSERT_TRUE(parse_tally(testing::read_file(g.file()), on_disk)) << c.what;
        std::vector<std::string> names;
        for (int i = 0; i <= 10; ++i) names.push_back(on_disk.rows[static_cast<size_t>(i)][0]);
        EXPECT_EQ(names, (std::vector<std::string>{"N2", "Q1", "N3", "N4", "N5", "N6", "N7", "N8",
                                                   "P1", "N9", "N10"}))
            << c.what;
    }
}

// The score screen asks its disk question about a tally file that is there but
// cannot be read, then leaves the file as it is and plays on, comparing with the
// table in memory.
TEST(EcoramaTally, TheScoreScreenLeavesATallyFileThatCannotBeRead) {
    TallyGame g("unreadable");
    fs::create_directories(g.file().parent_path());
    const std::string too_large =
        format_tally(scores({5, 10, 15, 20, 25, 30, 35, 40, 45, 50})) + std::string(80 * 1024, ' ');
    testing::write_file(g.file(), too_large);
    // The disk is ready; ready to play.
    const auto seen = watch_row_25(g, {{1, 'y'}, {8, 'y'}});
    g.game.SCORESCREEN();
    EXPECT_TRUE(testing::read_file(g.file()) == too_large);
    EXPECT_EQ(g.game.compare_, 1);
    ASSERT_GE(seen->size(), 2u);
    EXPECT_EQ(seen->front(), "< DISK ACCESS ERROR >");
    // The question whether the player is ready has no angle brackets, so it is not noted and the
    // report stays the last text seen.
    EXPECT_EQ(seen->back(),
              "< The tally file ECORA4.DAT cannot be read: scores are kept for later >");
}

TEST(EcoramaTally, TheScoreScreenShowsTheListWithThousands) {
    TallyGame g("screen");
    Tally t = scores({1, 2, 3, 4, 5, 6, 7, 8, 9, 1234});
    fs::create_directories(g.file().parent_path());
    testing::write_file(g.file(), format_tally(t));
    // One key is enough: the file can be read, so no disk question comes before the one about
    // being ready.
    g.t.key(Key{'y', 0, 0}, 1);
    g.game.SCORESCREEN();
    EXPECT_EQ(g.row_text(4).substr(4, 2), "N1");  // row 10 first
    // The list shows the thousands with a comma, while the sentence on row 16 gives the same score
    // without one.
    EXPECT_EQ(g.row_text(4).substr(46, 5), "1,234");
    EXPECT_EQ(g.row_text(14).substr(4, 14), "    Last Game:");
    EXPECT_EQ(g.row_text(16).substr(4, 35), "The highest score to date is 1234 .");
    EXPECT_EQ(g.row_text(17).substr(4, 44), "To qualify for the list, you must exceed 1 .");
}

}  // namespace
}  // namespace gamepack::ecorama_test
