// Palettes: built-in palettes, palette files the player names, short and missing
// files, names that would leave the current directory, and the display kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "modules/palette_file.h"
#include "support/library_fixture.h"

namespace gamepack {
namespace {

namespace fs = std::filesystem;
using testing::LibraryOnMachine;

// The tests go from typed text to display registers: file names and number lists are parsed
// directly, then SETPALETTE runs on a test machine. Two results are kept apart, the shared table
// PALETTE16 and the registers read through pc.palette(), because a failed load may change the
// first and must leave the second alone. The file tests depend on the current directory that their
// fixture enters first. The array here is the table the shared block starts with, so its values
// are what an unread entry still shows.
constexpr std::array<int16_t, 16> kPalette1{0, 1, 2, 3, 4, 5, 20, 7, 56, 9, 18, 27, 36, 45, 54, 63};
// Differs from kPalette1 at entries 5 (8, not 5) and 13 (38, not 45), so only those two can tell
// the palettes apart.
constexpr std::array<int16_t, 16> kPalette4{0, 1, 2, 3, 4, 8, 20, 7, 56, 9, 18, 27, 36, 38, 54, 63};

TEST(PaletteNames, FromWhatThePlayerTypes) {
    struct Case {
        std::string typed, picture, palette;
    } cases[] = {
        {"12", "PICT01.GRH", "PICT01.PAL"},
        {"0", "PICT00.GRH", "PICT00.PAL"},
        {"5", "PICT05.GRH", "PICT05.PAL"},
        {"-3", "-3.GRH", "-3.PAL"},
        {"FOO", "FOO.GRH", "FOO.PAL"},
        {"FOO.BAR.X", "FOO.BAR.X", "FOO.PAL"},
        {"PIC.", "PIC.", "PIC.PAL"},
        {"00", "00.GRH", "00.PAL"},
        // Names that would reach outside the current directory.
        {"SUB/B", "SUB/B.GRH", ""},
        {"C:X", "C:X.GRH", ""},
        {"..\\UP", "..\\UP", ".PAL"},
        {"A\\B", "A\\B.GRH", ""},
    };
    // The palette name is cut at the first dot while the picture keeps its own: "FOO.BAR.X" gives
    // "FOO.PAL". A separator or colon left in the cut name empties it. "..\UP" is cut before its
    // backslash, which leaves just ".PAL".
    for (const auto& c : cases) {
        const PaletteNames names = palette_names(c.typed);
        EXPECT_EQ(names.picture, c.picture) << c.typed;
        EXPECT_EQ(names.palette, c.palette) << c.typed;
    }
}

TEST(PaletteNumbers, SeparatorsShortFilesAndGarbage) {
    struct Case {
        const char* what;
        std::string text;
        // The number of values stored, not of items met: "1,x,3,4" gives 3, because the word uses
        // up entry 1 without setting it.
        int set;
        std::array<int16_t, 4> first;
        int16_t last;
    } cases[] = {
        {"commas, blanks, line ends",
         "1,2 3\r\n4\n5,6,7,8,9,10,11,12,13,14,15,16",
         16,
         {1, 2, 3, 4},
         16},
        {"more than sixteen", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18", 16, {1, 2, 3, 4}, 16},
        {"ten numbers", "1,2,3,4,5,6,7,8,9,10", 10, {1, 2, 3, 4}, -1},
        {"a word among them", "1,x,3,4", 3, {1, -1, 3, 4}, -1},
        {"empty", "", 0, {-1, -1, -1, -1}, -1},
        {"signs and points", "+5 -2 2.5 3.5", 4, {5, -2, 2, 4}, -1},
    };
    for (const auto& c : cases) {
        // One entry more than a palette holds. The extra one must still be -1 after eighteen
        // numbers, which shows that reading stops at sixteen. Elsewhere -1 marks an entry left
        // unset.
        std::array<int16_t, 17> palette;
        palette.fill(-1);
        EXPECT_EQ(read_palette_numbers(c.text, palette), c.set) << c.what;
        // Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(palette[i], c.first[i]) << c.what << " entry " << i;
        EXPECT_EQ(palette[15], c.last) << c.what;
        EXPECT_EQ(palette[16], -1) << c.what;
    }
}

// Runs each test in a fresh current directory.
class PaletteFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = fs::current_path();
        // The old directory is saved first, and leftovers of an earlier run are removed before the
        // new folder is entered. From then on relative names, in the tests and in the library,
        // resolve inside it.
        dir_ = testing::test_folder("palette");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "SUB");
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leave the folder before deleting it, so that the process is not left in a directory that
        // no longer exists.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    static void write(const std::string& name, const std::string& text) {
        // Binary mode keeps "\r\n" as given. The temporary stream closes at the end of the
        // statement, so the file is complete before the library opens it.
        std::ofstream(name, std::ios::binary) << text;
    }
    // Types `keys` and runs the interactive mode on row 24, column 1.
    static void ask(LibraryOnMachine& m, const std::string& keys) {
        // The keys must be scheduled before the call, since SETPALETTE reads them while it runs.
        m.t.type(keys, 0.5);
        int16_t mode = 0, row = 24, column = 1;
        m.lib.SETPALETTE(mode, m.lib.shared.PALETTE16, row, column);
    }
    static const std::string sixteen;
    fs::path old_, dir_;
};
const std::string PaletteFiles::sixteen = "0,8,1,9,2,10,3,11,4,12,5,13,6,14,7,63\r\n";

TEST_F(PaletteFiles, LoadsTheNamedFileAndAppliesIt) {
    write("PICT01.PAL", sixteen);
    LibraryOnMachine m;
    ask(m, "12\r");
    EXPECT_EQ(m.lib.shared.ERRMSG, "");
    EXPECT_EQ(m.lib.shared.PALETTE16[1], 8);
    EXPECT_EQ(m.t.pc.palette()[15], 63);
    EXPECT_EQ(m.t.pc.palette()[1], 8);
    EXPECT_EQ(m.row(24), std::string(80, ' '));  // the question is blanked again
    EXPECT_FALSE(m.t.pc.cursor().visible);

    // A name typed in lower case, edited with Backspace.
    write("MYPAL.PAL", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    // Backspace removes the "x", which leaves "mypal". The file on disk is in capitals, so on a
    // case-sensitive system it is found only if the name is raised to upper case.
    ask(m, "mypx\bal\r");
    EXPECT_EQ(m.lib.shared.ERRMSG, "");
    EXPECT_EQ(m.t.pc.palette()[1], 1);
}

TEST_F(PaletteFiles, ShortMissingAndOutsideFilesAreNotFound) {
    write("PICT03.PAL", "9,9,9,9,9,9,9,9,9,9");
    // This file exists and is valid, so the "sub/b" case can fail only because the name is
    // refused.
    write("SUB/B.PAL", sixteen);
    struct Case {
        const char* what;
        std::string keys;
        // Entry 9 is 9 both in palette 1 and in the short file, so entries 0 and 10 carry the
        // proof: ten numbers turn entry 0 from 0 to 9, and entry 10 keeps 18.
        int16_t entry0, entry9, entry10;
    } cases[] = {
        {"ten numbers", "3\r", 9, 9, 18},
        {"no such file", "7\r", 0, 9, 18},
        {"a path separator", "sub/b\r", 0, 9, 18},
    };
    for (const auto& c : cases) {
        // A new machine for each case, because the short file leaves its ten numbers in the table.
        LibraryOnMachine m;
        ask(m, c.keys);
        EXPECT_EQ(m.lib.shared.ERRMSG, "< Palette file not found! >") << c.what;
        EXPECT_EQ(m.lib.shared.PALETTE16[0], c.entry0) << c.what;
        EXPECT_EQ(m.lib.shared.PALETTE16[9], c.entry9) << c.what;
        EXPECT_EQ(m.lib.shared.PALETTE16[10], c.entry10) << c.what;
        // Nothing was applied: the registers are still the power-on ones.
        EXPECT_EQ(m.t.pc.palette()[9], 57) << c.what;
    }
}

TEST_F(PaletteFiles, AnEmptyLineAppliesTheTableUnchanged) {
    LibraryOnMachine m;
    ask(m, "\r");
    EXPECT_EQ(m.lib.shared.ERRMSG, "");
    // The register held 57 at power-on, so 9 shows that the table was applied.
    EXPECT_EQ(m.t.pc.palette()[9], 9);  // palette 1, from the shared block
}

TEST(SetPalette, BuiltInModesAndDisplaysWithoutRegisters) {
    LibraryOnMachine m;
    int16_t mode = 4, row = 1, column = 1;
    m.lib.SETPALETTE(mode, m.lib.shared.PALETTE16, row, column);
    EXPECT_EQ(m.lib.shared.ERRMSG, "");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.lib.shared.PALETTE16[i], kPalette4[i]);
        EXPECT_EQ(m.t.pc.palette()[i], kPalette4[i]);
    }
    // Any other mode applies the table as it is.
    m.lib.shared.PALETTE16[3] = 33;
    // Entry 3 was set to 33, where both built-in palettes have 3. Finding 33 in the register shows
    // that no built-in table was loaded first.
    mode = 9;
    m.lib.SETPALETTE(mode, m.lib.shared.PALETTE16, row, column);
    EXPECT_EQ(m.t.pc.palette()[3], 33);

    LibraryOnMachine cga(LibraryVariant::kRollgrid, DisplayCaps{false, true, false});
    mode = 1;
    cga.lib.SETPALETTE(mode, cga.lib.shared.PALETTE16, row, column);
    EXPECT_EQ(cga.lib.shared.ERRMSG, "< Palette not supported! >");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(cga.lib.shared.PALETTE16[i], kPalette1[i]);
}

TEST(VideoKind, FromWhatTheDisplayCanDo) {
    struct Case {
        DisplayCaps caps;
        std::string kind;
    } cases[] = {
        {{true, true, true}, "EGA"},
        {{false, true, false}, "CGA"},
        {{false, false, false}, "MONO"},
    };
    for (const auto& c : cases) {
        LibraryOnMachine m(LibraryVariant::kKravidon, c.caps);
        // A starting value that no display kind uses, so a call that leaves the string alone
        // fails.
        std::string kind = "?";
        m.lib.VIDEOKIND(kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(m.lib.shared.NUMBERS[0], Machine::kTextPages);
        EXPECT_EQ(m.t.pc.visible_page(), 0);
    }
}

}  // namespace
}  // namespace gamepack
