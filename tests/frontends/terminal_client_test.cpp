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
    GAMEPACK_NEED_FRONT_ENDS("terminal");
    GAMEPACK_NEED_CLIENTS("tmux");
    const std::vector<Scene> scenes = {
        {"testcard", {"a", "F1", "C-End", "BTab", "PPage"}, "\"a\" <F1> <C-End> <S-Tab> <PgUp>"},
        {"testcard",
         {"Up", "Home", "NPage", "IC", "DC", "F10", "C-DC", "C-a", "BSpace", "Tab"},
         "<Up> <Home> <PgDn> <Ins> <Del> <F10> <C-Del> <C-A> <BS> <Tab>"},
        {"testcard", {"é"}, "\"é\""},
        {"testcard", {"Enter"}, "<Enter>"},  // no graphics screen here: a notice says so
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
        const auto want =
            dump_rows(harness_dump(s.program, s.script, dir.path, "GAMEPACK_DISPLAY=cga"), width);
        ASSERT_EQ(want.size(), 25u);
        const int left = (80 - width) / 2;

        Tmux t("cd " + quote(dir.path.string()) + " && " + kEnv + "XDG_DATA_HOME=" +
               quote(dir.path.string()) + " " + quote(program(s.program).string()));
        ASSERT_TRUE(wait_for([&] { return !rtrim(t.row(0)).empty(); }, 30))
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
        const bool same = wait_for(matches, 30);
        for (int row = 0; row < 25 && row < static_cast<int>(got.size()); ++row)
            EXPECT_EQ(rtrim(got[row]), rtrim(std::string(left, ' ') + want[row]))
                << "row " << row + 1;
        EXPECT_TRUE(same);
        ++shown;
    }
    EXPECT_GE(shown, 3) << "testcard's scenes at least";
}

// The colours of each cell as tmux shows them, read from `capture-pane -e -N` (-N
// keeps the blanks at the ends of the rows, with their colours): its
// SGR sequences (30-37/90-97, 40-47/100-107, 38;5;n and 48;5;n, bold, resets) turned
// back into CGA colour numbers, bold making the bright half. Default colours count as
// grey on black. The state carries across lines, as tmux writes it.
struct CellColour {
    int fg = 7, bg = 0;
};
std::vector<std::vector<CellColour>> colours_of(const std::string& captured) {
    constexpr int kToCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // the terminal's order to CGA's
    int fg = -1, bg = -1;
    bool bold = false;
    std::vector<std::vector<CellColour>> rows;
    for (const auto& line : lines_of(captured)) {
        std::vector<CellColour> row;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
                const size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                std::vector<int> params;
                std::istringstream in(line.substr(i + 2, end - i - 2));
                for (std::string p; std::getline(in, p, ';');)
                    params.push_back(p.empty() ? 0 : std::stoi(p));
                if (params.empty()) params.push_back(0);
                for (size_t k = 0; k < params.size(); ++k) {
                    const int v = params[k];
                    if (v == 0)
                        fg = bg = -1, bold = false;
                    else if (v == 1)
                        bold = true;
                    else if (v == 22)
                        bold = false;
                    else if (v >= 30 && v <= 37)
                        fg = v - 30;
                    else if (v >= 90 && v <= 97)
                        fg = v - 90 + 8;
                    else if (v == 39)
                        fg = -1;
                    else if (v >= 40 && v <= 47)
                        bg = v - 40;
                    else if (v >= 100 && v <= 107)
                        bg = v - 100 + 8;
                    else if (v == 49)
                        bg = -1;
                    else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                        (v == 38 ? fg : bg) = params[k + 2];
                        k += 2;
                    }
                }
                i = end + 1;
                continue;
            }
            // One character (UTF-8), one cell.
            size_t len = 1;
            const auto lead = static_cast<unsigned char>(line[i]);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            const int f = fg < 0 ? 7 : fg, b = bg < 0 ? 0 : bg;
            row.push_back({kToCga[f & 7] + ((f & 8) || bold ? 8 : 0), kToCga[b & 7] + (b & 8)});
            i += len;
        }
        rows.push_back(row);
    }
    return rows;
}

// The colours the terminal shows are the harness's, on a terminal with 16 colours and
// on one with 8 (bold for the bright half). Blanks show no foreground, so only their
// background counts.
TEST(TerminalInTmux, ShowsTheColoursOfTheHarnessDump) {
    GAMEPACK_NEED_FRONT_ENDS("terminal");
    GAMEPACK_NEED_CLIENTS("tmux");
    TempDir dir;
    const std::string dump = harness_dump("testcard", "\"a\"", dir.path, "GAMEPACK_DISPLAY=cga");
    const auto lines = lines_of(dump);
    ASSERT_GE(lines.size(), 52u);
    int width = 80;
    const auto chars = dump_rows(dump, width);
    for (const std::string term : {"tmux-256color", "screen"}) {
        SCOPED_TRACE("TERM=" + term);
        Tmux t(kEnv + "TERM=" + term + " XDG_DATA_HOME=" + quote(dir.path.string()) + " " +
               quote(program("testcard").string()));
        ASSERT_TRUE(wait_for([&] { return t.row(0).find("TESTCARD") != std::string::npos; }, 30));
        t.keys({"a"});
        // The cells that differ from the harness's colours, as the pane shows them now.
        std::vector<std::string> wrong;
        auto compare = [&] {
            wrong.clear();
            const auto shown = colours_of(t.tmux_output("capture-pane -p -e -N -t t"));
            if (shown.size() < 25) {
                wrong.push_back("only " + std::to_string(shown.size()) + " rows");
                return false;
            }
            for (int row = 0; row < 25; ++row) {
                const std::string& attributes = lines[27 + row];
                // Character positions of the row (UTF-8), to tell blanks.
                std::vector<bool> blank;
                for (size_t i = 0; i < chars[row].size();) {
                    const auto lead = static_cast<unsigned char>(chars[row][i]);
                    blank.push_back(chars[row][i] == ' ');
                    i += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                }
                for (int column = 0; column < 80; ++column) {
                    const int want_fg = std::stoi(attributes.substr(column * 2, 1), nullptr, 16);
                    const int want_bg =
                        std::stoi(attributes.substr(column * 2 + 1, 1), nullptr, 16);
                    if (column >= static_cast<int>(shown[row].size())) {
                        wrong.push_back("row " + std::to_string(row + 1) + " is short");
                        break;
                    }
                    const CellColour got = shown[row][column];
                    if (got.bg == want_bg && (blank[column] || got.fg == want_fg)) continue;
                    wrong.push_back("row " + std::to_string(row + 1) + " column " +
                                    std::to_string(column + 1) + ": shows " +
                                    std::to_string(got.fg) + " on " + std::to_string(got.bg) +
                                    ", the harness " + std::to_string(want_fg) + " on " +
                                    std::to_string(want_bg));
                }
            }
            return wrong.empty();
        };
        // Polled: the screen is right once the program has taken the key and redrawn.
        wait_for(compare, 30);
        for (size_t i = 0; i < wrong.size() && i < 5; ++i) ADD_FAILURE() << wrong[i];
        EXPECT_EQ(wrong.size(), 0u);
        t.keys({"Escape"});
    }
}

// Every way out gives the terminal back in the modes it had, and the exit status
// says how the program ended.
TEST(TerminalInTmux, EveryWayOutRestoresTheTerminalModes) {
    GAMEPACK_NEED_FRONT_ENDS("terminal");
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
        const std::string inner = "echo $$ > pid; exec " + kEnv + "XDG_DATA_HOME=\"$PWD\" " +
                                  w.extra_env + " " + quote(program(w.program).string());
        const std::string outer = "cd " + quote(d.string()) +
                                  " && ulimit -c 0; stty -a > before; sh -c " + quote(inner) +
                                  " 2> err; echo $? > status; stty -a > after";
        Tmux t(outer);
        ASSERT_TRUE(
            wait_for([&] { return fs::exists(d / "pid") && fs::file_size(d / "pid") > 0; }, 30));
        // The program has taken the terminal (and its signals) once its screen shows.
        ASSERT_TRUE(
            wait_for([&] { return fs::exists(d / "status") || !rtrim(t.row(0)).empty(); }, 30));
        const pid_t pid = static_cast<pid_t>(std::stol(read_file(d / "pid")));
        w.end(t, pid);
        ASSERT_TRUE(
            wait_for([&] { return fs::exists(d / "after") && fs::file_size(d / "after") > 0; }, 30))
            << "the program did not end";
        EXPECT_EQ(std::stoi(read_file(d / "status")), w.status);
        EXPECT_EQ(read_file(d / "before"), read_file(d / "after"));
        const std::string err = read_file(d / "err");
        if (w.status == 2) {
            EXPECT_NE(err.find("< "), std::string::npos) << "the report on standard error: " << err;
        } else {
            EXPECT_EQ(err.find("ALSA"), std::string::npos)
                << "an audio library's chatter escaped: " << err;
        }
    }
}

// A terminal smaller than 80x25 asks for more room, and the program shows again
// once it has it.
TEST(TerminalInTmux, TooSmallAsksForRoomAndResumesWhenResized) {
    GAMEPACK_NEED_FRONT_ENDS("terminal");
    GAMEPACK_NEED_CLIENTS("tmux");
    TempDir dir;
    Tmux t("cd " + quote(dir.path.string()) + " && " + kEnv + "XDG_DATA_HOME=" +
               quote(dir.path.string()) + " " + quote(program("testcard").string()),
           70, 20);
    t.tmux("set-option -t t window-size manual");
    ASSERT_TRUE(
        wait_for([&] { return t.row(0).find("80 columns by 25 rows") != std::string::npos; }, 30))
        << t.row(0);
    t.resize(80, 25);
    EXPECT_TRUE(wait_for([&] { return t.row(0).find("TESTCARD") != std::string::npos; }, 30))
        << t.row(0);
    t.keys({"Escape"});
}

}  // namespace
}  // namespace gamepack::real_clients
