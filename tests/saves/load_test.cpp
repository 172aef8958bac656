// Loading a save: it holds the files the program read, so it loads after they changed
// on disk; a save of another program or version, or one cut short or changed, is
// refused with status 1 and one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "console/save_file.h"
#include "rollgrid/scenario.h"
#include "support/program_run.h"

namespace gamepack::testing {
namespace {

namespace fs = std::filesystem;

// Rollgrid a few tilts into a game, saved there; a snap of the screen at that moment.
void play_and_save(ProgramRun& run) {
    fs::copy_file(GAMEPACK_SOURCE_DIR "/rollgrid/ROLLGRID.DAT", run.dir() / "ROLLGRID.DAT",
                  fs::copy_options::overwrite_existing);
    run.at(6, "\"n\"");
    run.at(7, "<Space>");
    run.at(7.1, "<Left>");
    run.at(7.2, "<Left>");
    run.at(8, "<Up>");
    run.at(8.5, "snap " + (run.dir() / "saved.dump").string());
    run.at(8.5, "save " + (run.dir() / "game.sav").string());
}

// Rollgrid on a maze whose balls are nearly all gathered: sound, a tilt, a registered
// win, and `name` typed into the score box at 20 s.
void win_and_name(ProgramRun& run, const std::string& name) {
    rollgrid_scenario::DataFile data;
    data.maze = rollgrid_scenario::gathered_nineteen().utf8();
    run.write("ROLLGRID.DAT", data.bytes());
    run.at(1, "\"y\"");
    run.at(16, "<Left>");
    run.at(17, "<Tab>");
    run.at(18, "<Space>");
    run.at(20, "\"" + name + "\"");
}

TEST(LoadedSave, LoadsAfterItsDataAndScoreFilesChangedOnDisk) {
    // Two score tables: Bob's, and Cy's, made by games of their own.
    std::string tables[2];
    const char* names[2] = {"Bob", "Cy"};
    for (int i = 0; i < 2; ++i) {
        ProgramRun table("rollgrid", std::string("table_") + names[i]);
        win_and_name(table, names[i]);
        table.at(21, "<Enter>");
        table.at(22, "<Space>");
        table.at(23, "\"n\"");
        ASSERT_EQ(table.run(), 0) << table.stderr_text();
        tables[i] = read_file(table.dir() / "ROLLGRID.TOP");
    }

    // Ann's game, saved while she types her name, after the table (Bob's) was read.
    ProgramRun run("rollgrid", "changed_files");
    win_and_name(run, "Ann");
    run.write("ROLLGRID.TOP", tables[0]);
    run.snap(20.5, "saved");
    run.at(20.5, "save " + (run.dir() / "game.sav").string());
    ASSERT_EQ(run.run(), 3) << run.stderr_text();
    const std::string save = read_file(run.dir() / "game.sav");
    ASSERT_NE(save.find("\nfile ROLLGRID.TOP "), std::string::npos) << "the table was read";

    // The maze on disk is another now, and the table is Cy's.
    std::string maze = read_file(run.dir() / "ROLLGRID.DAT");
    std::replace(maze.begin(), maze.end(), ' ', '\xDB');
    run.write("ROLLGRID.DAT", maze);
    run.write("ROLLGRID.TOP", tables[1]);
    run.clear_events();
    run.snap(0.05, "loaded");
    run.at(1, "<Enter>");
    run.at(2, "<Space>");
    run.at(3, "\"n\"");
    EXPECT_EQ(run.run({{"GAMEPACK_LOAD", (run.dir() / "game.sav").string()}}), 0)
        << run.stderr_text();
    EXPECT_EQ(run.stderr_text(), "");
    EXPECT_EQ(read_file(run.dir() / "loaded.dump"), read_file(run.dir() / "saved.dump"));
    // Ann's result goes into the table the file holds now.
    const std::string table = read_file(run.dir() / "ROLLGRID.TOP");
    EXPECT_NE(table.find("Ann"), std::string::npos) << table;
    EXPECT_NE(table.find("Cy"), std::string::npos) << table;
    EXPECT_EQ(table.find("Bob"), std::string::npos) << table;
}

TEST(LoadedSave, AnotherProgramsOrVersionsOrADamagedSaveIsRefused) {
    ProgramRun made("rollgrid", "refused_made", 0);
    play_and_save(made);
    ASSERT_EQ(made.run(), 3) << made.stderr_text();
    const std::string text = read_file(made.dir() / "game.sav");
    std::string error;
    const auto save = parse_save(text, error);
    ASSERT_TRUE(save) << error;
    Save other_version = *save;
    other_version.version = "0.9";
    std::string changed = text;
    changed[text.size() / 2] ^= 0x01;

    const struct {
        const char* name;
        std::string program;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"another program's", "kravidon", text,
         "GAMEPACK_LOAD: the save is of \"rollgrid\", not of kravidon"},
        {"another version's", "rollgrid", save_text(other_version),
         "GAMEPACK_LOAD: the save was made by version \"0.9\", this is version"},
        {"cut short", "rollgrid", text.substr(0, text.size() - 100), "is cut short"},
        {"changed", "rollgrid", changed, "is damaged"},
        {"not a save", "rollgrid", "hello\n", "is not a save of the game pack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run(c.program, std::string("refused_") + c.program, 0);
        run.write("given.sav", c.bytes);
        EXPECT_EQ(run.run({{"GAMEPACK_LOAD", (run.dir() / "given.sav").string()}}), 1);
        const std::string errors = run.stderr_text();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

}  // namespace
}  // namespace gamepack::testing
