#pragma once
// Helpers for the tests that drive the programs through real clients: a tmux server
// of the test's own, an X server from xvfb-run, sox, and ImageMagick's convert. The
// programs they start see none of the caller's GAMEPACK_* variables.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/font.h"
#include "support/clean_environment.h"

namespace gamepack::real_clients {

namespace fs = std::filesystem;

inline fs::path bin_dir() {
    return fs::path(GAMEPACK_BIN_DIR);
}
inline fs::path program(const std::string& name) {
    return bin_dir() / name;
}

inline std::string quote(const std::string& s) {
    return testing::shell_quote(s);
}

inline int run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool have_tool(const std::string& name) {
    return run("command -v " + name + " >/dev/null 2>&1") == 0;
}

// Why a test with real clients cannot run here, or nothing. They run in the default
// build only: where the build was configured with them on and the tools are installed.
// With GAMEPACK_REQUIRE_CLIENTS set (as CI sets it where it has installed them), a
// missing tool fails the test instead of skipping it.
struct Unmet {
    std::string why;
    bool fails = false;
};

inline Unmet why_not(const std::vector<std::string>& tools) {
    const std::string cache = read_file(bin_dir().parent_path() / "CMakeCache.txt");
    if (cache.find("GAMEPACK_REAL_CLIENT_TESTS:BOOL=ON") == std::string::npos)
        return {"the tests with real clients are off in this build"};
    const char* required = std::getenv("GAMEPACK_REQUIRE_CLIENTS");
    const bool fails = required && *required && std::string(required) != "0";
    for (const auto& t : tools)
        if (!have_tool(t)) return {t + " is not installed (the set-up installs it)", fails};
    return {};
}

#define GAMEPACK_NEED_CLIENTS(...)                                             \
    do {                                                                       \
        const auto unmet = why_not({__VA_ARGS__});                             \
        if (unmet.fails) FAIL() << unmet.why << " (GAMEPACK_REQUIRE_CLIENTS)"; \
        if (!unmet.why.empty()) GTEST_SKIP() << unmet.why;                     \
    } while (false)

// The front ends among `names` ("sdl", "terminal") that this build left out
// (GAMEPACK_FRONTENDS), for a skip's reason; empty when it has them all.
inline std::string front_ends_missing(const std::vector<std::string>& names) {
    std::string missing;
    for (const auto& name : names) {
#ifdef GAMEPACK_HAVE_SDL
        if (name == "sdl") continue;
#endif
#ifdef GAMEPACK_HAVE_TERMINAL
        if (name == "terminal") continue;
#endif
        missing += (missing.empty() ? "" : ", ") + name;
    }
    return missing.empty() ? missing : "this build has no " + missing + " front end";
}

#define GAMEPACK_NEED_FRONT_ENDS(...)                                  \
    do {                                                               \
        const std::string missing = front_ends_missing({__VA_ARGS__}); \
        if (!missing.empty()) GTEST_SKIP() << missing;                 \
    } while (false)

inline void sleep_s(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Polls `done` every 50 ms for up to `limit_s` seconds.
inline bool wait_for(const std::function<bool()>& done, double limit_s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        sleep_s(0.05);
    }
    return done();
}

struct TempDir {
    TempDir() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("gamepack_frontends_" + std::to_string(getpid()) + "_" + std::to_string(++n));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        if (std::getenv("GAMEPACK_KEEP_TEMP")) return;
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

inline std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The 25 character rows of a harness screen dump, and its width.
inline std::vector<std::string> dump_rows(const std::string& dump, int& width) {
    const auto lines = lines_of(dump);
    width = 80;
    if (!lines.empty() && lines[0] == "mode text 40") width = 40;
    std::vector<std::string> rows;
    for (size_t i = 1; i < lines.size() && rows.size() < 25; ++i) rows.push_back(lines[i]);
    return rows;
}

// A run of a program under the harness: the screen dump (and PNG) after `script`.
inline std::string harness_dump(const std::string& name, const std::string& script,
                                const fs::path& dir, const std::string& extra_env = "",
                                const fs::path& png = {}) {
    const fs::path keys = dir / "keys.txt", dump = dir / "dump.txt";
    std::ofstream(keys) << script << "\n";
    fs::remove(dump);
    std::string env = "GAMEPACK_VIDEO=headless GAMEPACK_KEYS=" + quote(keys.string()) +
                      " GAMEPACK_SCREEN=" + quote(dump.string()) +
                      " XDG_DATA_HOME=" + quote(dir.string());
    if (!png.empty()) env += " GAMEPACK_PNG=" + quote(png.string());
    run("cd " + quote(dir.string()) + " && " + testing::clean_env() + env + " " + extra_env + " " +
        quote(program(name).string()) + " >/dev/null 2>&1");
    return read_file(dump);
}

// A process of the test's own (a shell command; `exec` in it makes the pid the
// program's), in a process group of its own that is killed if it still runs when
// this goes.
class Child {
  public:
    explicit Child(const std::string& command) {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ > 0) setpgid(pid_, pid_);
    }
    ~Child() {
        if (pid_ <= 0 || status_) return;
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        int ignored = 0;
        waitpid(pid_, &ignored, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool running() { return pid_ > 0 && !reap(false); }
    void signal(int sig) const {
        if (pid_ > 0 && !status_) kill(pid_, sig);
    }
    // The exit status once it has ended (128 + the signal that ended it), or nothing
    // if it still runs after `limit_s` seconds.
    std::optional<int> wait(double limit_s) {
        if (pid_ <= 0) return -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
        while (!reap(false) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return status_;
    }

  private:
    bool reap(bool block) {
        if (status_) return true;
        int raw = 0;
        if (waitpid(pid_, &raw, block ? 0 : WNOHANG) != pid_) return false;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return true;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server of the test's own, from `xvfb-run -a` (which finds a free display
// number and retries when another test takes the same one at once). Clients run with
// its DISPLAY and XAUTHORITY. It never resets (by default a server starts afresh when
// its last client leaves, and refuses the next one meanwhile). `options` go to the
// server, which writes what it reports to log(). It goes with this object.
class XServer {
  public:
    XServer(const fs::path& dir, const std::string& screen = "2000x1200x24",
            const std::string& options = "")
        : ready_(dir / "x.display"), sleeper_(dir / "x.sleeper"), log_(dir / "x.log") {
        server_ = std::make_unique<Child>(
            "exec xvfb-run -a -e " + quote(log_.string()) + " -s " +
            quote("-noreset -screen 0 " + screen + " " + options) + " sh -c " +
            quote("echo $$ > " + quote(sleeper_.string()) + "; echo \"$DISPLAY $XAUTHORITY\" > " +
                  quote(ready_.string()) + ".part && mv " + quote(ready_.string()) + ".part " +
                  quote(ready_.string()) + " && exec sleep 3600") +
            " > " + quote((dir / "xvfb-run.out").string()) + " 2>&1");
        wait_for([&] { return fs::exists(ready_) || !server_->running(); }, 60);
        std::istringstream in(read_file(ready_));
        in >> display_ >> authority_;
    }
    ~XServer() {
        // Ending the command lets xvfb-run stop the server and remove its files.
        const std::string sleeper = read_file(sleeper_);
        if (!sleeper.empty()) kill(static_cast<pid_t>(std::stol(sleeper)), SIGTERM);
        server_->wait(10);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return !display_.empty(); }
    // Kills the X server at once, as a crash would end it (its clients' connections
    // break); xvfb-run, and this object, go on. False when its process is not found.
    bool kill_server() const {
        // The server keeps its process id in the lock file of its display number.
        const std::string number = display_.substr(1, display_.find('.') - 1);
        std::istringstream lock(read_file("/tmp/.X" + number + "-lock"));
        long pid = 0;
        return lock >> pid && pid > 0 && kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    }
    const std::string& display() const { return display_; }
    const std::string& authority() const { return authority_; }
    std::string why_not() const { return read_file(ready_.parent_path() / "xvfb-run.out"); }
    std::string log() const { return read_file(log_); }
    // "env DISPLAY=... XAUTHORITY=... ", to put before a command; none of the caller's
    // GAMEPACK_* variables reach it.
    std::string env() const {
        return testing::clean_env({{"DISPLAY", display_}, {"XAUTHORITY", authority_}});
    }
    int run(const std::string& command) const {
        return gamepack::real_clients::run(env() + "sh -c " + quote(command) + " >/dev/null 2>&1");
    }
    std::string output(const std::string& command) const {
        return output_of(env() + "sh -c " + quote(command) + " 2>/dev/null");
    }
    // Starts `command` (a program and its arguments, after any VAR=value) on this
    // display, in `dir`, its standard error to `dir`/err.
    std::unique_ptr<Child> start(const fs::path& dir, const std::string& command) const {
        return std::make_unique<Child>("cd " + quote(dir.string()) + " && exec " + env() + command +
                                       " 2> err");
    }

  private:
    fs::path ready_, sleeper_, log_;
    std::unique_ptr<Child> server_;
    std::string display_, authority_;
};

// A tmux server of this test's own, with one 80x25 pane (or the size given).
class Tmux {
  public:
    Tmux(const std::string& command, int width = 80, int height = 25) {
        static int n = 0;
        socket_ = "gamepack-fe-" + std::to_string(getpid()) + "-" + std::to_string(++n);
        tmux("-f /dev/null new-session -d -s t -x " + std::to_string(width) + " -y " +
             std::to_string(height) + " " + quote(command));
        tmux("set-option -t t remain-on-exit on");
    }
    ~Tmux() { tmux("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // The server starts with the first command, and its panes inherit its environment:
    // none of the caller's GAMEPACK_* variables.
    int tmux(const std::string& args) const {
        return run(testing::clean_env() + "tmux -L " + socket_ + " " + args + " >/dev/null 2>&1");
    }
    std::string tmux_output(const std::string& args) const {
        return output_of(testing::clean_env() + "tmux -L " + socket_ + " " + args + " 2>/dev/null");
    }
    void keys(const std::vector<std::string>& keys) const {
        for (const auto& k : keys) {
            tmux("send-keys -t t " + k);
            sleep_s(0.1);
        }
    }
    std::vector<std::string> screen() const {
        return lines_of(tmux_output("capture-pane -p -t t"));
    }
    std::string row(size_t i) const {
        const auto s = screen();
        return i < s.size() ? s[i] : std::string();
    }
    bool dead() const {
        return tmux_output("display-message -p -t t '#{pane_dead}'").rfind("1", 0) == 0;
    }
    void resize(int width, int height) const {
        tmux("resize-window -t t -x " + std::to_string(width) + " -y " + std::to_string(height));
    }

  private:
    std::string socket_;
};

// A picture as 8-bit RGB, read through ImageMagick (any format it reads).
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    unsigned char at(int x, int y, int c) const {
        return rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
    }
};

// Reads `file`, cut to `crop` (ImageMagick's WxH+X+Y) and scaled to `width` x
// `height` when given.
inline std::optional<Picture> read_picture(const fs::path& file, int width = 0, int height = 0,
                                           const std::string& crop = "") {
    std::string command = "convert " + quote(file.string());
    if (!crop.empty()) command += " -crop " + crop + " +repage";
    if (width > 0)
        command += " -resize " + std::to_string(width) + "x" + std::to_string(height) + "!";
    const std::string ppm = output_of(command + " -depth 8 ppm:- 2>/dev/null");
    std::istringstream in(ppm);
    // The header: four fields, with comment lines between them.
    std::vector<std::string> fields;
    while (fields.size() < 4 && in) {
        std::string token;
        if (!(in >> token)) break;
        if (token[0] == '#') {
            std::getline(in, token);
            continue;
        }
        fields.push_back(token);
    }
    if (fields.size() != 4 || fields[0] != "P6" || fields[3] != "255") return std::nullopt;
    Picture p;
    p.width = std::stoi(fields[1]);
    p.height = std::stoi(fields[2]);
    in.get();
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(p.rgb.size())) return std::nullopt;
    return p;
}

// The text a picture of the 640x350 screen shows, row by row (CP437), read cell by cell
// against the 8x14 character set: with 80 columns a cell is 8 pixels wide, with 40
// columns 16 (every glyph pixel doubled). A cell of one colour reads as a blank; one
// that shows no character of the set reads as '?'.
inline std::vector<std::string> screen_text(const Picture& p, int columns = 80) {
    std::vector<std::string> rows(25, std::string(static_cast<size_t>(columns), ' '));
    if (p.width != 640 || p.height != 350) return rows;
    const int step = 640 / columns / 8;
    auto rgb = [&](int x, int y) {
        return (p.at(x, y, 0) << 16) | (p.at(x, y, 1) << 8) | p.at(x, y, 2);
    };
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * 8 * step, y0 = r * 14;
            const int first = rgb(x0, y0);
            std::array<uint8_t, 14> bits{};
            bool uniform = true;
            for (int y = 0; y < 14; ++y)
                for (int i = 0; i < 8; ++i) {
                    const bool same = rgb(x0 + i * step, y0 + y) == first;
                    uniform = uniform && same;
                    if (same) bits[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> i);
                }
            if (uniform) continue;
            char found = '?';
            // Printable ASCII first, so a shape that two codes share reads as the plain one.
            for (int n = 0; n < 256 && found == '?'; ++n) {
                const auto code = static_cast<unsigned char>((n + 32) % 256);
                const Glyph& g = glyph(code);
                bool as_is = true, inverse = true;
                for (size_t y = 0; y < 14; ++y) {
                    as_is = as_is && g[y] == bits[y];
                    inverse = inverse && static_cast<uint8_t>(~g[y]) == bits[y];
                }
                if (as_is || inverse) found = static_cast<char>(code);
            }
            rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = found;
        }
    return rows;
}

}  // namespace gamepack::real_clients
