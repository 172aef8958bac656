// Inputs in the wrong shape: a key script, a data file or a score file that is a
// device, a FIFO, a folder or far too large. Each is refused or taken as its
// program's failure path at once, unread, never hanging and never read into memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/program_run.h"

namespace gamepack::testing {
namespace {

namespace fs = std::filesystem;

// A file of `bytes` bytes that begins with `head`; the rest is a hole, so that it
// costs no disk.
void sized_file(const fs::path& path, const std::string& head, off_t bytes) {
    write_file(path, head);
    ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
}

TEST(BadInputs, AreRefusedAtOnceWithTheirStatusAndMessage) {
    struct Case {
        const char* what;
        const char* program;
        // Puts the bad input in place in the run's folder; returns the environment.
        std::function<std::map<std::string, std::string>(const fs::path& dir)> set_up;
        int status;
        std::string message;  // on standard error ("" for none)
        // For a score file, the top score shown at the end of the game.
        std::string top_score = {};
    };
    const auto keys = [](const std::string& path) {
        return std::map<std::string, std::string>{{"GAMEPACK_KEYS", path}};
    };
    const std::string record = "9999,\"01-01-1990\",\"10:00:00\"\r\n";
    const Case cases[] = {
        {"key script /dev/zero", "testcard", [&](const fs::path&) { return keys("/dev/zero"); }, 1,
         "testcard: GAMEPACK_KEYS: the key script \"/dev/zero\" is not a regular file\n"},
        {"key script a FIFO", "testcard",
         [&](const fs::path& dir) {
             ::mkfifo((dir / "fifo").c_str(), 0600);
             return keys((dir / "fifo").string());
         },
         1, "is not a regular file\n"},
        {"key script over 16 MB", "testcard",
         [&](const fs::path& dir) {
             sized_file(dir / "big.keys", "\"A\" <Esc>\n# ", 17 << 20);
             return keys((dir / "big.keys").string());
         },
         1, "big.keys\" is too large (over 16 MB)\n"},
        {"data file a folder", "rollgrid",
         [](const fs::path& dir) {
             fs::create_directory(dir / "ROLLGRID.DAT");
             return std::map<std::string, std::string>{};
         },
         2, "ROLLGRID DATA FILE CORRUPT!\n"},
        {"data file a FIFO", "rollgrid",
         [](const fs::path& dir) {
             ::mkfifo((dir / "ROLLGRID.DAT").c_str(), 0600);
             return std::map<std::string, std::string>{};
         },
         2, "ROLLGRID DATA FILE CORRUPT!\n"},
        {"data file over 1 MB", "rollgrid",
         [](const fs::path& dir) {
             sized_file(dir / "ROLLGRID.DAT",
                        read_file(GAMEPACK_SOURCE_DIR "/rollgrid/ROLLGRID.DAT"), 2 << 20);
             return std::map<std::string, std::string>{};
         },
         2, "ROLLGRID DATA FILE CORRUPT!\n"},
        {"score file over 64 KB", "turngate",
         [&](const fs::path& dir) {
             fs::copy_file(GAMEPACK_SOURCE_DIR "/turngate/TURNGATE.DAT", dir / "TURNGATE.DAT");
             std::string big = record;
             while (big.size() <= 64 * 1024) big += record;
             write_file(dir / "TURNGATE.TOP", big);
             return std::map<std::string, std::string>{};
         },
         0, "", "       0"},
        {"score file a folder", "turngate",
         [&](const fs::path& dir) {
             fs::copy_file(GAMEPACK_SOURCE_DIR "/turngate/TURNGATE.DAT", dir / "TURNGATE.DAT");
             fs::create_directory(dir / "TURNGATE.TOP");
             return std::map<std::string, std::string>{};
         },
         0, "", "       0"},
    };
    for (const Case& c : cases) {
        ProgramRun run(c.program, "bad_input");
        // Turngate: Esc at its sound question ends a game, which shows the top score;
        // then No to another game.
        run.at(18, "<Esc>");
        run.snap(20, "end");
        run.at(21, "\"n\"");
        const int status = run.run(c.set_up(run.dir()), /*wall_limit_s=*/10);
        EXPECT_EQ(status, c.status) << c.what;
        const std::string errors = run.stderr_text();
        if (c.message.empty())
            EXPECT_EQ(errors, "") << c.what;
        else
            EXPECT_TRUE(errors.ends_with(c.message) && errors.find('\n') == errors.size() - 1)
                << c.what << ": " << errors;
        if (!c.top_score.empty()) {
            EXPECT_EQ(run.dump("end").at(20, 63, 8), c.top_score) << c.what;
            EXPECT_FALSE(fs::is_regular_file(run.dir() / "TURNGATE.TOP") &&
                         fs::file_size(run.dir() / "TURNGATE.TOP") < 64 * 1024)
                << c.what << ": left as it was";
        }
        EXPECT_LT(run.wall_s(), 2.0) << c.what;
        EXPECT_LT(run.peak_memory_kb(), 100 * 1024) << c.what;
    }
}

}  // namespace
}  // namespace gamepack::testing
