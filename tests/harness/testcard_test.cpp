// The test card run as a program under the harness: the contract's exit statuses
// and dump, keys in their raw form, the graphics page, byte-identical outputs, and
// bad variables and scripts refused before the program starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "support/clean_environment.h"

namespace {

// Runs the testcard binary as a separate process through the shell and judges it by its exit
// status, its standard error and the files it leaves. A test writes a key script, calls run() with
// the variables it needs, then reads the dumps, sounds or pictures back from paths under a prefix
// of its own. The status stays -1 unless the command exited normally. Each run overwrites the same
// stderr file, so its text is copied into the Outcome at once.
struct Outcome {
    int status = -1;
    std::string err;
};

class Testcard : public ::testing::Test {
  protected:
    void SetUp() override {
        // A prefix for file names, made of the process id and the test's name, so that tests
        // running side by side do not share files.
        dir_ = ::testing::TempDir() + "testcard_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
    }

    std::string path(const std::string& name) const { return dir_ + name; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name)) << text;
    }

    // A file that is missing reads as an empty string, which the tests of refused settings use to
    // show that no dump was written.
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The final newline adds no empty line, so a dump has exactly 53: the mode, 25 text rows, a
    // separator, 25 attribute rows and the cursor. Index n from 1 to 25 is therefore screen row n.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // Runs bin/testcard headless with these variables (none of the caller's GAMEPACK_*
    // variables, and an empty value for a variable unset). A run that outlives a minute
    // of wall time is cut off and fails.
    Outcome run(const std::map<std::string, std::string>& vars) const {
        std::map<std::string, std::string> all = {{"GAMEPACK_VIDEO", "headless"}};
        // The test's own values win over the headless default, so an empty GAMEPACK_VIDEO really
        // leaves the choice to the program.
        for (const auto& [k, v] : vars) all[k] = v;
        using gamepack::testing::shell_quote;
        // timeout reports 124 when it cuts a run off, which no test here expects. Input from
        // /dev/null keeps the program from seeing the tester's terminal.
        const std::string command = "timeout 60 " + gamepack::testing::clean_env(all) +
                                    shell_quote(GAMEPACK_BIN_DIR "/testcard") +
                                    " </dev/null >/dev/null 2>" + shell_quote(path("stderr"));
        Outcome r;
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not the exit code itself, so it has to be unpacked
        // first.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = slurp(path("stderr"));
        return r;
    }

    std::string dir_;
};

TEST_F(Testcard, StoppedByTheHarnessAfterTheTail) {
    write("keys", "wait 0.5 \"A\"\n");
    const Outcome r = run({{"GAMEPACK_KEYS", path("keys")},
                           {"GAMEPACK_TAIL", "1"},
                           {"GAMEPACK_SCREEN", path("dump")}});
    EXPECT_EQ(r.status, 3) << r.err;
    const auto dump = lines(slurp(path("dump")));
    ASSERT_EQ(dump.size(), 53u);
    EXPECT_EQ(dump[0], "mode text 80");
    EXPECT_EQ(dump[21].substr(0, 25), "Last key: character 65 'A");
}

// A display nobody answers at: X display 9137 has no server here.
constexpr const char* kStaleDisplay = ":9137";

TEST_F(Testcard, WithoutADisplayOrATerminalTheHarnessRuns) {
    write("keys", "\"z\"");
    // No display named at all, and a stale DISPLAY (as left behind by an old session).
    for (const char* display : {"", kStaleDisplay}) {
        const Outcome r = run({{"GAMEPACK_VIDEO", ""},
                               {"DISPLAY", display},
                               {"WAYLAND_DISPLAY", ""},
                               {"SDL_VIDEODRIVER", ""},
                               {"GAMEPACK_KEYS", path("keys")},
                               {"GAMEPACK_TAIL", "0.5"},
                               {"GAMEPACK_SCREEN", path("dump")}});
        EXPECT_EQ(r.status, 3) << display << ": " << r.err;
        // at() throws if the dump is missing or short, where an index would read past the end.
        EXPECT_EQ(lines(slurp(path("dump"))).at(21).rfind("Last key: character 122 'z'", 0), 0u)
            << display;
        // Without this, the second round could pass on the dump left by the first.
        std::remove(path("dump").c_str());
    }
}

TEST_F(Testcard, EscEndsItNormally) {
    write("keys", "<Esc>");
    // 0 rather than 3 shows that the program ended by itself, before the harness had to stop it.
    EXPECT_EQ(run({{"GAMEPACK_KEYS", path("keys")}}).status, 0);
}

TEST_F(Testcard, KeysShownRawWithTheirShiftState) {
    const struct {
        const char* key;
        const char* raw;
        const char* shift;
    } cases[] = {
        {"<Up>", "0 and scan code 72 ", "0000"},     {"<S-Tab>", "0 and scan code 15 ", "0002"},
        {"<C-End>", "0 and scan code 117 ", "0004"}, {"<F10>", "0 and scan code 68 ", "0000"},
        {"<C-Z>", "character 26 '→'", "0004"},       {"\"é\"", "character 130 'é'", "0000"},
    };
    std::string script;
    // Each key is followed by its own snap, so a single run gives one dump per key, with the
    // program's state just after it.
    for (size_t i = 0; i < std::size(cases); ++i)
        script += std::string(cases[i].key) + " snap " + path("snap" + std::to_string(i)) + "\n";
    write("keys", script);
    ASSERT_EQ(run({{"GAMEPACK_KEYS", path("keys")}, {"GAMEPACK_TAIL", "0"}}).status, 3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto dump = lines(slurp(path("snap" + std::to_string(i))));
        ASSERT_EQ(dump.size(), 53u) << cases[i].key;
        const std::string& row = dump[21];
        EXPECT_EQ(row.rfind(std::string("Last key: ") + cases[i].raw, 0), 0u)
            << cases[i].key << ": " << row;
        EXPECT_NE(row.find(std::string("Shift state: ") + cases[i].shift), std::string::npos)
            << row;
        // The count goes up by one per key, as the snaps share one run. The space after it keeps 1
        // from matching 10.
        EXPECT_NE(row.find("Keys: " + std::to_string(i + 1) + " "), std::string::npos) << row;
    }
}

TEST_F(Testcard, GraphicsPageAndDisplaysWithout) {
    write("keys", "<Enter> wait 1 <Space>");
    const Outcome ega = run({{"GAMEPACK_KEYS", path("keys")},
                             {"GAMEPACK_TAIL", "0.5"},
                             {"GAMEPACK_SCREEN", path("ega")}});
    EXPECT_EQ(ega.status, 3) << ega.err;
    const auto g = lines(slurp(path("ega")));
    ASSERT_EQ(g.size(), 53u);
    EXPECT_EQ(g[0], "mode graphics");
    EXPECT_EQ(g[1].rfind("Graphics page", 0), 0u);
    EXPECT_EQ(g[2], std::string(80, ' '));  // nothing written there
    // Index 28 holds the attributes of row 2: 80 cells of two digits each, all zero as no text was
    // written there.
    EXPECT_EQ(g[28], std::string(160, '0'));
    EXPECT_EQ(g[23].rfind("Last key: character 32", 0), 0u);

    for (const char* display : {"cga", "mono"}) {
        // The same script runs again, but here <Enter> finds no graphics screen: the mode stays
        // text and row 25 says why.
        const Outcome r = run({{"GAMEPACK_KEYS", path("keys")},
                               {"GAMEPACK_TAIL", "0"},
                               {"GAMEPACK_DISPLAY", display},
                               {"GAMEPACK_SCREEN", path(display)}});
        EXPECT_EQ(r.status, 3) << r.err;
        const auto t = lines(slurp(path(display)));
        ASSERT_EQ(t.size(), 53u) << display;
        EXPECT_EQ(t[0], "mode text 80");
        EXPECT_EQ(t[25].rfind("This display has no graphics screen.", 0), 0u) << display;
    }
}

TEST_F(Testcard, SameScriptSameBytes) {
    // "x" comes at 0.1 s and the first "M" at 0.2 s, where the sound log must begin. The others
    // follow at 1.0 s and 1.5 s, and the tail of 0.5 s ends the run at 2.0 s, the length the WAV
    // must cover.
    write("keys", "\"xM\" <Enter> wait 0.7 \"M\" <Down> wait 0.3 <Enter> \"M\"\n");
    std::vector<std::string> first;
    for (int i = 0; i < 2; ++i) {
        // Each round writes files of its own, so the second is compared with the first and not
        // with itself.
        const std::string n = std::to_string(i);
        const Outcome r = run({{"GAMEPACK_KEYS", path("keys")},
                               {"GAMEPACK_TAIL", "0.5"},
                               {"GAMEPACK_SCREEN", path("dump" + n)},
                               {"GAMEPACK_PNG", path("png" + n)},
                               {"GAMEPACK_SOUND_LOG", path("log" + n)},
                               {"GAMEPACK_WAV", path("wav" + n)}});
        ASSERT_EQ(r.status, 3) << r.err;
        const std::vector<std::string> outputs = {slurp(path("dump" + n)), slurp(path("png" + n)),
                                                  slurp(path("log" + n)), slurp(path("wav" + n))};
        if (i == 0) {
            first = outputs;
            continue;
        }
        for (size_t k = 0; k < outputs.size(); ++k)
            EXPECT_EQ(outputs[k], first[k]) << "output " << k;
    }
    // A PNG file starts with a byte that is not text, so the letters are at positions 1 to 3.
    EXPECT_EQ(first[1].substr(1, 3), "PNG");
    EXPECT_EQ(first[3].substr(0, 4), "RIFF");
    // Three tones of 0.5 s: each a sounding part of 440 Hz and a silent gap.
    const auto log = lines(first[2]);
    ASSERT_EQ(log.size(), 6u) << first[2];
    EXPECT_EQ(log[0].rfind("0.2000 440.00 ", 0), 0u) << log[0];
    // The WAV covers the whole run: from 0 to the stop, 44.1 kHz 16-bit mono.
    EXPECT_GE(first[3].size(), 44u + 2u * 44100u * 2u);
}

TEST_F(Testcard, BadVariablesAndScriptsStopItBeforeItStarts) {
    write("bad_keys", "<Enter>\n\"oops\\n\"\n");
    // The date is refused because the month comes first: 31-12-1999 would be month 31.
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"GAMEPACK_VIDEO", "vga"},           {"GAMEPACK_CLOCK", "25:00:00"},
        {"GAMEPACK_DATE", "31-12-1999"},     {"GAMEPACK_TIME", "slow"},
        {"GAMEPACK_DISPLAY", "hercules"},    {"GAMEPACK_TAIL", "soon"},
        {"GAMEPACK_MAX_SECONDS", "-5"},      {"GAMEPACK_KEYS", path("missing")},
        {"GAMEPACK_KEYS", path("bad_keys")},
    };
    for (const auto& c : cases) {
        const Outcome r = run({{c.name, c.value}, {"GAMEPACK_SCREEN", path("never")}});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.name), std::string::npos) << c.name << ": " << r.err;
        // The dump is asked for in each case, so its absence shows that the run was refused before
        // the program could leave one.
        EXPECT_TRUE(slurp(path("never")).empty()) << c.name;
    }
    EXPECT_NE(run({{"GAMEPACK_KEYS", path("bad_keys")}}).err.find("line 2"), std::string::npos);

    // Asked for a window where no display can be opened (SDL would otherwise open one
    // on its invisible off-screen driver and run unseen).
    for (const char* display : {"", kStaleDisplay}) {
        const Outcome sdl = run({{"GAMEPACK_VIDEO", "sdl"},
                                 {"DISPLAY", display},
                                 {"WAYLAND_DISPLAY", ""},
                                 {"SDL_VIDEODRIVER", ""}});
        // A window asked for by name must fail and name the variable; only an unset GAMEPACK_VIDEO
        // may fall back to the headless harness, as tested above.
        EXPECT_EQ(sdl.status, 1) << display << ": " << sdl.err;
        EXPECT_NE(sdl.err.find("GAMEPACK_VIDEO"), std::string::npos) << sdl.err;
    }
}

}  // namespace
