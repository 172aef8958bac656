// The terminal front end in a real terminal emulator: tmux.
#include <signal.h>

#include "real_clients.h"

namespace gamepack::real_clients {
namespace {

const std::string kEnv = "env LANG=C.UTF-8 GAMEPACK_VIDEO=terminal ";

struct Scene {
    std::string program;
    std::vector<std::string> tmux_keys;  // as send-keys names them
    std::string script;                  // the same keys for the harness
};

// What the terminal shows equals the harness's dump of the same keys (the harness as
// the CGA display the terminal stands for), a 40-column screen centred in 80.
TEST(TerminalInTmux, ShowsTheCharactersOfTheHarnessDump) {
    GAMEPACK_NEED_CLIENTS("tmux");
    const std::vector<Scene> scenes = {
        {"testcard", {"a", "F1", "C-End", "BTab", "PPage"}, "\"a\" <F1> <C-End> <S-Tab> <PgUp>"},
        {"testcard", {"Up", "Home", "NPage", "IC", "DC", "F10", "C-DC", "C-a", "BSpace", "Tab"},
         "<Up> <Home> <PgDn> <Ins> <Del> <F10> <C-Del> <C-A> <BS> <Tab>"},
        {"testcard", {"é"}, "\"é\""},
        {"rollgrid", {}, "wait 2"},
        {"kravidon", {}, "wait 2"},
        {"ecorama", {}, "wait 2"},
    };
    int shown = 0;
    for (const Scene& s : scenes) {
        if (!fs::exists(program(s.program))) continue;
        SCOPED_TRACE(s.program + " after " + s.script);
        TempDir dir;
        int width = 80;
        const auto want = dump_rows(harness_dump(s.program, s.script, dir.path, "GAMEPACK_DISPLAY=cga"), width);
        ASSERT_EQ(want.size(), 25u);
        const int left = (80 - width) / 2;

        Tmux t("cd " + quote(dir.path.string()) + " && " + kEnv + "XDG_DATA_HOME=" + quote(dir.path.string()) +
               " " + quote(program(s.program).string()));
        ASSERT_TRUE(wait_for([&] { return !rtrim(t.row(0)).empty(); }, 10))
            << "nothing on the screen";
        t.keys(s.tmux_keys);
        std::vector<std::string> got;
        auto matches = [&] {
            got = t.screen();
            if (got.size() < 25) return false;
            for (int row = 0; row < 25; ++row)
                if (rtrim(got[row]) != rtrim(std::string(left, ' ') + want[row])) return false;
            return true;
        };
        const bool same = wait_for(matches, 8);
        for (int row = 0; row < 25 && row < static_cast<int>(got.size()); ++row)
            EXPECT_EQ(rtrim(got[row]), rtrim(std::string(left, ' ') + want[row])) << "row " << row + 1;
        EXPECT_TRUE(same);
        ++shown;
    }
    EXPECT_GE(shown, 3) << "testcard's scenes at least";
}

// Every way out gives the terminal back in the modes it had, and the exit status
// says how the program ended.
TEST(TerminalInTmux, EveryWayOutRestoresTheTerminalModes) {
    GAMEPACK_NEED_CLIENTS("tmux");
    struct Way {
        std::string name;
        std::string program;
        std::string extra_env;
        std::function<void(Tmux&, pid_t)> end;
        int status;  // as the shell reports it
    };
    auto send_signal = [](int sig) { return [sig](Tmux&, pid_t pid) { kill(pid, sig); }; };
    const std::vector<Way> ways = {
        {"Esc", "testcard", "", [](Tmux& t, pid_t) { t.keys({"Escape"}); }, 0},
        {"Ctrl+C", "testcard", "", [](Tmux& t, pid_t) { t.keys({"C-c"}); }, 0},
        {"SIGINT", "testcard", "", send_signal(SIGINT), 0},
        {"SIGTERM", "testcard", "", send_signal(SIGTERM), 128 + SIGTERM},
        {"SIGHUP", "testcard", "", send_signal(SIGHUP), 128 + SIGHUP},
        {"crash (SIGSEGV)", "testcard", "", send_signal(SIGSEGV), 128 + SIGSEGV},
        // A failure path: the data file is nowhere; the report comes after the restore.
        {"failure path", "rollgrid", "GAMEPACK_DATA_DIR=.", [](Tmux&, pid_t) {}, 2},
        // The graphics screen cannot be opened here, and Turngate takes its failure path.
        {"no graphics screen", "turngate", "", [](Tmux&, pid_t) {}, 2},
    };
    for (const Way& w : ways) {
        if (!fs::exists(program(w.program))) continue;
        SCOPED_TRACE(w.name);
        TempDir dir;
        const fs::path d = dir.path;
        const std::string inner = "echo $$ > pid; exec " + kEnv + "XDG_DATA_HOME=. " + w.extra_env + " " +
                                  quote(program(w.program).string());
        const std::string outer = "cd " + quote(d.string()) + " && ulimit -c 0; stty -a > before; sh -c " +
                                  quote(inner) + " 2> err; echo $? > status; stty -a > after";
        Tmux t(outer);
        ASSERT_TRUE(wait_for([&] { return fs::exists(d / "pid") && fs::file_size(d / "pid") > 0; }, 10));
        // The program has taken the terminal once its screen shows.
        wait_for([&] { return fs::exists(d / "status") || !rtrim(t.row(0)).empty(); }, 10);
        sleep_s(0.3);
        const pid_t pid = static_cast<pid_t>(std::stol(read_file(d / "pid")));
        w.end(t, pid);
        ASSERT_TRUE(wait_for([&] { return fs::exists(d / "after") && fs::file_size(d / "after") > 0; }, 10))
            << "the program did not end";
        EXPECT_EQ(std::stoi(read_file(d / "status")), w.status);
        EXPECT_EQ(read_file(d / "before"), read_file(d / "after"));
        const std::string err = read_file(d / "err");
        if (w.status == 2) {
            EXPECT_NE(err.find("< "), std::string::npos) << "the report on standard error: " << err;
        } else {
            EXPECT_EQ(err.find("ALSA"), std::string::npos) << "an audio library's chatter escaped: " << err;
        }
    }
}

// A terminal smaller than 80x25 asks for more room, and the program shows again
// once it has it.
TEST(TerminalInTmux, TooSmallAsksForRoomAndResumesWhenResized) {
    GAMEPACK_NEED_CLIENTS("tmux");
    TempDir dir;
    Tmux t("cd " + quote(dir.path.string()) + " && " + kEnv + quote(program("testcard").string()), 70, 20);
    t.tmux("set-option -t t window-size manual");
    ASSERT_TRUE(wait_for([&] { return t.row(0).find("80 columns by 25 rows") != std::string::npos; }, 10))
        << t.row(0);
    t.resize(80, 25);
    EXPECT_TRUE(wait_for([&] { return t.row(0).find("TESTCARD") != std::string::npos; }, 10))
        << t.row(0);
    t.keys({"Escape"});
}

}  // namespace
}  // namespace gamepack::real_clients
