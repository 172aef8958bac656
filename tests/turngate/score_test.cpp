// The score, the end of a game (ranks, extra gems, the top score and its file), and
// the melody maker.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "console/keyboard.h"
#include "support.h"
#include "support/lock_held.h"
#include "support/program_run.h"

namespace gamepack::turngate_test {
namespace {

namespace fs = std::filesystem;

// A game whose score files go to a folder of its own.
struct Ending {
    // The folder name carries the process id, so test processes running at once do not share score
    // files. The virtual clock starts at 10 × 3600 × 1,000,000 µs, that is 10:00:00 on 5 March
    // 1990, which fixes the date and time the tests expect in the score file.
    explicit Ending(const std::string& name)
        : dir(fs::temp_directory_path() /
              ("turngate_score_" + name + "_" + std::to_string(::getpid()))),
          t(DisplayCaps{}, 10LL * 3600 * 1'000'000, CivilDate{1990, 3, 5}, places(dir)),
          game(t.pc) {
        t.pc.set_screen(ScreenMode::kGraphics);
        game.sound_ = 0;
    }
    ~Ending() { fs::remove_all(dir); }
    // Called from the constructor's initialiser list, so it is static and works only on its
    // argument. Deleting the folder first matters because the loops below reuse one name for every
    // case: a score file left by the previous case would otherwise count as this one's.
    static FilePlaces places(const fs::path& dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        FilePlaces p;
        p.xdg_data_home = dir.string();
        p.home = dir.string();
        return p;
    }
    // The counters that give `score` (with `gems` held), then the end with the answer.
    bool end_with(double score, double gems = 5, const std::string& answer = "n") {
        game.gem_count_ = gems;
        game.key_count_ = 0;
        game.step_count_ = 0;
        // The first display works out the score with no steps taken, 725 for five gems. Since each
        // step costs one point, the step count that gives the wanted score is the difference: for
        // 2000 it is 725 - 2000 = -1275. The second display then recomputes the score from it.
        game.status_display();
        game.step_count_ = game.score_ - score;
        game.status_display();
        EXPECT_EQ(game.score_, score);
        // The answer is queued before end_game() runs, because that call returns only once the
        // question is answered. It falls due five virtual seconds from now, whatever time earlier
        // games on this machine have used up.
        t.type(answer, t.pc.now_us() / 1e6 + 5);
        return game.end_game();
    }
    // A cell never written comes back as a NUL character, not a space, so comparing with a literal
    // that has blanks in it also proves that those blanks were really written.
    std::string text(int row, int column, size_t length) const {
        std::string s;
        for (size_t i = 0; i < length; ++i)
            s += static_cast<char>(t.pc.cell(row, column + static_cast<int>(i)).ch);
        return s;
    }
    // Nothing written there (graphics cells start as code 0) or blanks.
    bool blank(int row, int column, size_t length) const {
        // The explicit length 2 keeps the NUL in the set; built from the literal alone, the string
        // would stop before it and untouched cells would count as text.
        const std::string s = text(row, column, length);
        return s.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
    }
    std::string top_path() const {
        return game.pc.files().score_file("TURNGATE.TOP", "TURNGATE.DAT", false);
    }
    // Members are built in this order whatever the initialiser list says: the machine needs the
    // folder and the game needs the machine. They are destroyed in reverse, the game first.
    fs::path dir;
    testing::TestMachine t;
    Turngate game;
};

TEST(TurngateScore, CountersAndBonuses) {
    struct Case {
        double steps, gems, keys, score;
    };
    // The scores follow 600 + 25 a gem + 50 a key - 1 a step, plus bonuses. Ten steps, five gems
    // and one key give 600 + 125 + 50 - 10 = 765. All six keys add 600; 28 gems add 400, 51 add
    // 1200 and 101 add 2200, while 27 gems add nothing, so the last row is 600 + 675 + 300.
    const std::vector<Case> cases = {
        {0, 5, 0, 725},
        {10, 5, 1, 765},
        {0, 5, 6, 725 + 300 + 600},
        {0, 28, 0, 1700},
        {0, 51, 0, 600 + 1275 + 1200},
        {0, 101, 0, 600 + 2525 + 2200},
        {-300, 27, 0, 1575},
    };
    for (const Case& c : cases) {
        Ending e("counters");
        e.game.step_count_ = c.steps;
        e.game.gem_count_ = c.gems;
        e.game.key_count_ = c.keys;
        e.game.status_display();
        EXPECT_EQ(e.game.score_, c.score) << c.steps << " " << c.gems << " " << c.keys;
    }
}

TEST(TurngateScore, PanelShowsScoreGemsAndRunBestWideningPastNineThousand) {
    Ending e("panel");
    e.game.status_display();
    EXPECT_EQ(e.game.run_best_, 725);  // the first display takes the score
    EXPECT_TRUE(e.blank(24, 73, 5));   // and shows it from the next one on
    e.game.status_display();
    EXPECT_EQ(e.text(4, 73, 5), "  725");
    EXPECT_EQ(e.text(16, 73, 3), "  5");
    EXPECT_EQ(e.text(24, 73, 5), "  725");
    e.game.step_count_ = -10000;
    e.game.status_display();
    EXPECT_EQ(e.text(4, 73, 7), " 10,725");
    // Going back from a wide number to a narrow one must blank the leftover digits: the two spaces
    // after 725 cover the end of " 10,725".
    e.game.step_count_ = 0;
    e.game.status_display();
    EXPECT_EQ(e.text(4, 73, 7), "  725  ");
}

TEST(TurngateEnd, RanksExtraGemsAndTheTopScore) {
    struct Case {
        double score;
        int rank_colour;  // 0: no rank line
        const char* rank;
        double extra_after;
        bool file;
    };
    // The rows sit at the limits. A score of 2000 already earns the rank and the extra gems but
    // writes no file; 2001 does both. The top rank begins at 5000, since 4999 still gets the line
    // before it.
    const std::vector<Case> cases = {
        {1999, 0, "", 0, false},
        {2000, 14, " A Score over 2000 makes you a Senior Ghost!", 5, false},
        {2001, 14, " A Score over 2000 makes you a Senior Ghost!", 5, true},
        {3000, 15, "  FANTASTIC!  You've become a Master Ghost!!", 5, true},
        {4999, 12, " FANTASTIC!  You've outdone a Master Ghost!!", 5, true},
        {5000, 9, "            I'M SPEECHLESS!!!               ", 5, true},
    };
    for (const Case& c : cases) {
        Ending e("rank");
        // Every score in the table beats this run best, so each game earns the congratulations and
        // becomes the new run best.
        e.game.run_best_ = 725;
        EXPECT_FALSE(e.end_with(c.score)) << c.score;
        // The record's line, when there is one, is written over the congratulations.
        if (!c.file) {
            EXPECT_EQ(e.text(24, 30, 18), " CONGRATULATIONS! ") << c.score;
        }
        if (c.rank_colour) {
            EXPECT_EQ(e.text(10, 17, 44), c.rank) << c.score;
            EXPECT_EQ(e.t.pc.cell(10, 17).fg, c.rank_colour) << c.score;
            EXPECT_EQ(e.text(11, 17, 45), "  You'll have extra Gems to start next game. ")
                << c.score;
        } else {
            EXPECT_TRUE(e.blank(10, 17, 44)) << c.score;
        }
        EXPECT_EQ(e.game.extra_gems_, c.extra_after) << c.score;
        EXPECT_EQ(e.game.run_best_, c.score) << c.score;
        EXPECT_EQ(fs::exists(e.top_path()), c.file) << c.score;
        // Comparing the match with the flag checks both directions: the line must appear with a
        // new record and must be absent without one.
        EXPECT_EQ(e.text(24, 7, 25) == " DOUBLE CONGRATULATIONS! ", c.file) << c.score;
        EXPECT_EQ(e.text(19, 63, 10), " TOP SCORE");
        // The top score shown is the one from before this game, still 0 even when the game has
        // just set a record.
        EXPECT_EQ(e.text(20, 63, 8), "       0");
        if (c.file) {
            // The cast drops the decimals that to_string would print for a double. The stamp, two
            // seconds after the clock's start, shows that the record is dated before the answer
            // arrives at five seconds.
            EXPECT_EQ(
                *e.t.pc.files().read_text(e.top_path()),
                std::to_string(static_cast<int>(c.score)) + ",\"03-05-1990\",\"10:00:02\"\r\n");
        }
    }
}

TEST(TurngateEnd, TopScoreIsReadAtSetUp) {
    Ending e("file");
    const std::string path = e.game.pc.files().score_file("TURNGATE.TOP", "TURNGATE.DAT", true);
    e.t.pc.files().replace(path, "2500,\"01-01-1990\",\"09:00:00\"\r\n");
    e.game.read_top_score();
    EXPECT_EQ(e.game.top_score_, 2500);
    e.t.pc.files().replace(path, "garbage");
    e.game.read_top_score();
    EXPECT_EQ(e.game.top_score_, 2500);  // an unreadable file leaves the top score alone
}

// A record that cannot be saved now leaves the file as it was: the write fails
// part-way, the file is there but cannot be read, or another program keeps its lock
// past the wait. The run keeps the record (the next set-up does not forget it), and
// the end of the next game saves it once the file can be read and locked again.
TEST(TurngateEnd, ARecordThatCannotBeSavedNowIsKeptAndSavedAtTheNextEnd) {
    const std::string old = "2500,\"01-01-1990\",\"09:00:00\"\r\n";
    // Declared outside the cases because one lambda takes the lock and another releases it, with a
    // whole game's end in between.
    std::unique_ptr<testing::LockHeld> held;
    const struct {
        const char* what;
        std::function<void(Ending&, const std::string&)> spoil;
        std::function<void(const std::string&)> mend;
    } cases[] = {
        {"the write fails part-way",
         [](Ending& e, const std::string&) { e.t.pc.files().inject_write_fault(3); },
         [](const std::string&) {}},
        {"too large",
         [&](Ending&, const std::string& path) {
             // The valid line still comes first, followed by 80 KiB of blanks, so it is the size
             // alone that makes the file unreadable.
             testing::write_file(path, old + std::string(80 * 1024, ' '));
         },
         [&](const std::string& path) { testing::write_file(path, old); }},
        {"a folder in its place",
         [](Ending&, const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         [&](const std::string& path) {
             // This removes a folder only while it is empty, so the mend also relies on the game
             // having put nothing inside.
             fs::remove(path);
             testing::write_file(path, old);
         }},
        {"its lock kept by another program",
         [&](Ending& e, const std::string& path) {
             // A short wait keeps the test quick, since the lock is held for the whole of the
             // failed save.
             e.t.pc.files().set_lock_wait(std::chrono::milliseconds(50));
             held = std::make_unique<testing::LockHeld>(path);
         },
         [&](const std::string&) { held.reset(); }},
    };
    for (const auto& c : cases) {
        Ending e("kept");
        const std::string path = e.game.pc.files().score_file("TURNGATE.TOP", "TURNGATE.DAT", true);
        testing::write_file(path, old);
        // The old record is read before the file is spoiled, so the game knows 2500 and sees 2600
        // as a new record.
        e.game.read_top_score();
        c.spoil(e, path);
        const bool folder = fs::is_directory(path);
        const std::string before = folder ? "" : testing::read_file(path);
        e.game.run_best_ = 725;
        EXPECT_TRUE(e.end_with(2600, 5, "y")) << c.what;
        EXPECT_EQ(e.game.top_score_, 2600) << c.what;
        EXPECT_EQ(fs::is_directory(path), folder) << c.what;
        if (!folder) {
            // Compared inside EXPECT_TRUE so that a failure does not print the 80 KiB file.
            EXPECT_TRUE(testing::read_file(path) == before) << c.what;
        }
        // Where the file can still be read it says 2500, so reading it must not lower the 2600
        // held in memory.
        e.game.read_top_score();
        EXPECT_EQ(e.game.top_score_, 2600) << c.what << ": the next set-up";
        c.mend(path);
        e.game.read_top_score();
        EXPECT_EQ(e.game.top_score_, 2600) << c.what << ": the set-up after the mend";
        // A score of 1000 is no record, so what gets saved here can only be the 2600 kept from the
        // game before. Its stamp stays 10:00:02, the time the record was made, although this end
        // comes after the first answer at five seconds.
        e.end_with(1000, 5, "y");
        EXPECT_EQ(testing::read_file(path), "2600,\"03-05-1990\",\"10:00:02\"\r\n") << c.what;
    }
}

// The file is read again when the record is written: a higher one that another
// program saved since set-up stays; a lower one gives way.
TEST(TurngateEnd, ARecordSavedMeanwhileByAnotherProgramIsKeptWhenHigher) {
    for (const int theirs : {2700, 2550}) {
        Ending e("meanwhile");
        const std::string path = e.game.pc.files().score_file("TURNGATE.TOP", "TURNGATE.DAT", true);
        e.t.pc.files().replace(path, "2500,\"01-01-1990\",\"09:00:00\"\r\n");
        e.game.read_top_score();
        const std::string other = std::to_string(theirs) + ",\"01-01-1990\",\"09:30:00\"\r\n";
        // Replaced after the read, so the game still believes the top score is 2500 and tries to
        // save its 2600. Only a second look at the file can tell 2700, which must stay, from 2550,
        // which must give way.
        e.t.pc.files().replace(path, other);
        e.game.run_best_ = 725;
        e.end_with(2600, 5, "y");
        EXPECT_EQ(*e.t.pc.files().read_text(path),
                  theirs > 2600 ? other : "2600,\"03-05-1990\",\"10:00:02\"\r\n")
            << theirs;
    }
}

TEST(TurngateEnd, LinesForEscNoGemsZeroAndTheWins) {
    {
        Ending e("esc");
        e.game.run_best_ = 725;
        e.game.key_code_ = 27;
        e.end_with(1200);
        EXPECT_EQ(e.text(24, 54, 26), " GAME CANCELED BY PLAYER! ");
        EXPECT_EQ(e.text(24, 30, 18), " CONGRATULATIONS! ");
    }
    {
        Ending e("nogems");
        // A run best above the score keeps the congratulations off the screen.
        e.game.run_best_ = 2000;
        e.end_with(400, 0);
        EXPECT_EQ(e.text(25, 10, 25), " YOU'VE RUN OUT OF GEMS! ");
        EXPECT_TRUE(e.blank(24, 30, 18));
    }
    {
        Ending e("zero");
        e.game.sound_ = 2;
        e.end_with(0);
        EXPECT_EQ(e.text(25, 10, 37), " YOUR SCORE IS NOW ZERO!  TRY AGAIN! ");
    }
    // The line needs exactly 28 gems, the 23 on the board and the five held at the start; one
    // fewer or one more does not bring it up.
    for (const double gems : {27.0, 28.0, 29.0}) {
        Ending e("gems");
        e.game.run_best_ = 5000;
        e.end_with(1000, gems);
        EXPECT_EQ(e.text(25, 10, 39) == " SUCCESS!  YOU'VE GOT ALL OF THE GEMS! ", gems == 28)
            << gems;
    }
    {
        Ending e("keys");
        e.game.run_best_ = 5000;
        // The counters are set by hand because end_with() puts the key count back to zero.
        e.game.key_count_ = 6;
        e.game.gem_count_ = 5;
        e.game.step_count_ = 0;
        e.game.status_display();
        e.t.type("n", 5);
        e.game.end_game();
        EXPECT_EQ(e.text(25, 10, 39), " YOU WIN!  YOU'VE GOT ALL OF THE KEYS! ");
    }
}

TEST(TurngateEnd, PlayAgainTakesTheLastKeyAsTheDefault) {
    struct Case {
        std::string last_key, answer;
        bool again;
    };
    // Enter takes the default, which is yes unless the last key was "N"; a typed y or n overrides
    // it, and Esc counts as no. The capital letter in the question shows which default applies.
    const std::vector<Case> cases = {
        {"", "\r", true}, {"N", "\r", false},  {"N", "y", true},
        {"", "n", false}, {"", "\x1b", false},
    };
    for (const Case& c : cases) {
        Ending e("again");
        e.game.key_text_ = c.last_key;
        EXPECT_EQ(e.end_with(800, 5, c.answer), c.again) << c.last_key << " " << int(c.answer[0]);
        EXPECT_EQ(e.text(25, 55, 18),
                  c.last_key == "N" ? " Play again (y/N)?" : " Play again (Y/n)?");
    }
}

// The (length, note) pairs of a melody text after its "MB MN L32N0T..." prefix.
std::vector<std::pair<int, int>> notes_of(const std::string& text) {
    std::vector<std::pair<int, int>> out;
    const std::regex piece("L(\\d+)N(\\d+)");
    // Starting at the tempo skips the prefix's own "L32N0", which the pattern would otherwise take
    // for a first note. The body needs a name of its own because the iterators point into it.
    const std::string body = text.substr(text.find('T'));
    for (auto it = std::sregex_iterator(body.begin(), body.end(), piece);
         it != std::sregex_iterator(); ++it) {
        out.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    }
    return out;
}

TEST(TurngateMelody, StartsLowEndsOnAWholeNoteNoHigherAndIsSilentAtLevelZero) {
    for (int seed = 0; seed < 300; ++seed) {
        Ending e("melody");
        e.t.pc.random().seed(seed);
        float level = 2;
        int16_t count = 0, tempo = 0;
        std::string text;
        e.game.melody_maker(level, count, text, tempo);
        ASSERT_EQ(count, 12);
        ASSERT_EQ(tempo, 150);
        ASSERT_EQ(text.rfind("MB MN L32N0T150", 0), 0u);
        std::vector<int> mains;
        int last_length = 0;
        for (const auto& [length, note] : notes_of(text)) {
            // With these left out, the list holds the melody's main notes alone, and last_length
            // ends as the length of the last of them.
            if (length == 32 || note < 20) continue;  // grace notes and the low pairs
            mains.push_back(note);
            last_length = length;
        }
        // An assertion rather than an expectation, because the lines below read the first, last
        // and last but one entries, which a short list would not have.
        ASSERT_GE(mains.size(), 12u) << seed;
        EXPECT_GE(mains.front(), 24) << seed;
        EXPECT_LE(mains.front(), 28) << seed;
        EXPECT_EQ(last_length, 1) << seed;
        EXPECT_LE(mains.back(), mains[mains.size() - 2]) << seed;
    }
    Ending e("silent");
    float level = 0;
    int16_t count = 0, tempo = 0;
    // A marker text tells "left alone" from "cleared": at level zero the call must return without
    // touching its outputs or sounding a note.
    std::string text = "kept";
    e.game.melody_maker(level, count, text, tempo);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(tempo, 0);
    EXPECT_TRUE(e.t.pc.sound().copy().empty());
}

}  // namespace
}  // namespace gamepack::turngate_test
