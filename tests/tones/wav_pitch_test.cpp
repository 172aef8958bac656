// The whole path from a key to a WAV file: testcard's M key plays "T120 O3 L4 A" in
// the foreground; the harness writes the run's sound, and sox, knowing nothing of
// this code, finds its pitch.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/clean_environment.h"

namespace {

namespace fs = std::filesystem;

bool have_sox() {
    return std::system("command -v sox >/dev/null 2>&1") == 0;
}

// The frequency of the strongest line of sox's spectrum ("freq amplitude" lines on
// its standard error; its "Rough frequency" is thrown off by a square wave's
// harmonics). 0 when sox printed none.
double peak_frequency_hz(const fs::path& wav, const fs::path& scratch) {
    const fs::path out = scratch / "sox_freq.txt";
    const std::string command = "sox '" + wav.string() + "' -n stat -freq 2>'" + out.string() + "'";
    if (std::system(command.c_str()) != 0) return 0;
    std::ifstream in(out);
    std::string line;
    double best_hz = 0, best_amplitude = -1;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double hz, amplitude;
        std::string rest;
        if (!(fields >> hz >> amplitude) || (fields >> rest)) continue;  // only two numbers
        if (amplitude > best_amplitude) best_amplitude = amplitude, best_hz = hz;
    }
    return best_hz;
}

TEST(TestcardWav, MKeyPlaysA440) {
    const fs::path testcard = fs::path(GAMEPACK_BIN_DIR) / "testcard";
    if (!have_sox()) GTEST_SKIP() << "sox is not installed";
    if (!fs::exists(testcard)) GTEST_SKIP() << "testcard is not built";

    const fs::path dir =
        fs::temp_directory_path() /
        ("tones_wav_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    const fs::path keys = dir / "keys.txt", wav = dir / "out.wav";
    std::ofstream(keys) << "\"M\"\n";

    using gamepack::testing::shell_quote;
    const std::string command = "cd " + shell_quote(dir.string()) + " && " +
                                gamepack::testing::clean_env({{"GAMEPACK_VIDEO", "headless"},
                                                              {"GAMEPACK_KEYS", keys.string()},
                                                              {"GAMEPACK_WAV", wav.string()},
                                                              {"GAMEPACK_TAIL", "2"}}) +
                                shell_quote(testcard.string()) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the harness stops the program after the tail";
    ASSERT_TRUE(fs::exists(wav));
    ASSERT_GT(fs::file_size(wav), 44u);

    EXPECT_NEAR(peak_frequency_hz(wav, dir), 440.0, 440.0 * 0.005);
    fs::remove_all(dir);
}

}  // namespace
