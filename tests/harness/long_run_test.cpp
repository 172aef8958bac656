// Long runs: what the voice has played is kept only while something needs it, so
// memory stays flat over hours of play but for the game's tape (which a save takes),
// and the sound log and the WAV file are written as the run goes instead of being
// held whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace gamepack::testing {
namespace {

namespace fs = std::filesystem;

// Ten virtual hours of Turngate: a key every few seconds (moves, spins, the speed,
// yes to every question), so games start, sound, end and start again all along.
void schedule_ten_hours(ProgramRun& run) {
    const std::vector<std::string> keys = {"<Up>",  "<Down>",  "<Left>", "<Right>", "<Home>",
                                           "<End>", "<PgUp>",  "<PgDn>", "\"s\"",   "<Space>",
                                           "<Tab>", "<S-Tab>", "\"y\"",  "<Enter>"};
    std::mt19937 rng(1990);
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    std::uniform_real_distribution<double> gap(1, 9);
    for (double t = 18; t < 10 * 3600; t += gap(rng)) run.at(t, keys[pick(rng)]);
}

TEST(LongRun, MemoryStaysFlatOverTenHoursWithoutSoundOutputs) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory a while";
    long peak_kb[2] = {};
    long tape_kb[2] = {};
    int hours[2] = {1, 10};
    for (int i = 0; i < 2; ++i) {
        ProgramRun run("turngate", "long_" + std::to_string(hours[i]));
        schedule_ten_hours(run);
        // The game's tape, which a save takes, is the one thing kept as the run goes: it
        // is written out here too, to see its size.
        EXPECT_EQ(run.run({{"GAMEPACK_MAX_SECONDS", std::to_string(hours[i] * 3600)},
                           {"GAMEPACK_SOUND_LOG", ""},
                           {"GAMEPACK_RECORD", (run.dir() / "tape.rec").string()}}),
                  3)
            << run.stderr_text();
        peak_kb[i] = run.peak_memory_kb();
        tape_kb[i] = static_cast<long>(fs::file_size(run.dir() / "tape.rec") / 1024);
    }
    // The tape is a few hundred KB an hour; a string holding it may take twice its size.
    EXPECT_LT(tape_kb[1], 4 * 1024) << "the tape of ten hours";
    EXPECT_LT(peak_kb[1] - peak_kb[0], 1024 + 2 * (tape_kb[1] - tape_kb[0]))
        << "after one hour " << peak_kb[0] << " KB, after ten " << peak_kb[1]
        << " KB, with tapes of " << tape_kb[0] << " KB and " << tape_kb[1] << " KB";
}

TEST(LongRun, TheSoundLogAndTheWavFileCostDiskNotMemory) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory a while";
    const auto run_for = [](int seconds, bool outputs, long& peak_kb) {
        ProgramRun run("turngate", "outputs_" + std::to_string(outputs));
        schedule_ten_hours(run);
        std::map<std::string, std::string> env{{"GAMEPACK_MAX_SECONDS", std::to_string(seconds)},
                                               {"GAMEPACK_SOUND_LOG", ""}};
        if (outputs) {
            env["GAMEPACK_SOUND_LOG"] = (run.dir() / "sound.log").string();
            env["GAMEPACK_WAV"] = (run.dir() / "sound.wav").string();
        }
        EXPECT_EQ(run.run(env), 3) << run.stderr_text();
        peak_kb = run.peak_memory_kb();
        if (!outputs) return;
        // Every sample of the run is there, and the sizes in the header say so.
        const auto wav = run.dir() / "sound.wav";
        const uintmax_t samples = uintmax_t{44100} * seconds;
        EXPECT_EQ(fs::file_size(wav), 44 + 2 * samples);
        const std::string header = read_file(wav).substr(0, 44);
        const auto u32 = [&](size_t at) {
            uint32_t v = 0;
            for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(header[at + b]);
            return v;
        };
        EXPECT_EQ(u32(4), 36 + 2 * samples);
        EXPECT_EQ(u32(40), 2 * samples);
        EXPECT_GT(run.sound().size(), 5000u);
    };
    long quiet_kb = 0, written_kb = 0;
    run_for(20 * 60, false, quiet_kb);
    run_for(20 * 60, true, written_kb);  // 100 MB of WAV file
    EXPECT_LT(written_kb - quiet_kb, 2048)
        << "without outputs " << quiet_kb << " KB, with them " << written_kb << " KB";
}

}  // namespace
}  // namespace gamepack::testing
