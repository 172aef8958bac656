// The games as built: started from a folder that holds no data file, each finds the
// copy the build made, whether it is started by its path or found through PATH.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/clean_environment.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DataFilePlace, EveryGameStartedFromAnyFolderFindsItsDataFile) {
    const fs::path bin = GAMEPACK_BIN_DIR;
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("data_file_place_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "empty");
    int games = 0;
    std::istringstream built(GAMEPACK_GAMES);
    for (std::string game; built >> game;) {
        ++games;
        for (const bool through_path : {false, true}) {
            SCOPED_TRACE(std::string(game) + (through_path ? " through PATH" : " by its path"));
            using gamepack::testing::shell_quote;
            const std::string program =
                through_path
                    ? "env PATH=" + shell_quote(bin.string() + ":/usr/bin:/bin") + " " + game
                    : shell_quote((bin / game).string());
            // No keys: the game waits at its title until the harness stops it (3); a
            // missing data file would end it on its failure path (2) at once.
            const std::string command =
                "cd " + shell_quote((dir / "empty").string()) + " && timeout 60 " +
                gamepack::testing::clean_env({{"GAMEPACK_VIDEO", "headless"},
                                              {"GAMEPACK_TAIL", "2"},
                                              {"XDG_DATA_HOME", (dir / "xdg").string()}}) +
                program + " </dev/null >/dev/null 2>" + shell_quote((dir / "stderr").string());
            const int raw = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(raw));
            EXPECT_EQ(WEXITSTATUS(raw), 3) << slurp(dir / "stderr");
            EXPECT_TRUE(fs::is_empty(dir / "empty")) << "nothing written in the current folder";
        }
    }
    if (games == 0) GTEST_SKIP() << "no game is built";
    fs::remove_all(dir);
}

}  // namespace
