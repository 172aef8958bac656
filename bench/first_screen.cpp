// When a program's first full screen shows in a terminal. Run in a tmux pane: starts
// COMMAND on the pane's terminal and writes to OUTFILE the seconds from its launch until
// the pane (tmux's own copy of the screen, through capture-pane) holds TEXT, which the
// program's screen shows on its last row to be drawn. The pane is looked at through a
// control-mode client of tmux, again as soon as tmux has answered; the slowest look of
// the run, written beside the figure, is the resolution. The program is then ended (SIGTERM,
// SIGKILL after a second).
//
//   bench_first_screen OUTFILE TEXT COMMAND [ARGUMENT...]
//
// Writes "SECONDS RESOLUTION_SECONDS", or "none" when TEXT did not show within 10 s.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

extern char** environ;

namespace {

double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A tmux client in control mode, attached to the pane's session: each look at the
// pane is a command on its connection and the answer read back, with no client to
// start for it.
class Control {
  public:
    bool open(const char* target) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        const char* args[] = {"tmux", "-C", "attach-session", "-t", target, nullptr};
        const bool spawned =
            posix_spawnp(&pid_, "tmux", &actions, nullptr, const_cast<char**>(args), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
        if (!spawned) return false;
        target_ = target;
        // Its own output notifications of the pane would only be in the way.
        return answer("refresh-client -f no-output").has_value();
    }
    ~Control() {
        if (to_ >= 0) close(to_);  // the client detaches when its input ends
        if (from_ >= 0) close(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    // What the pane shows now, as `capture-pane -p` prints it.
    std::optional<std::string> pane() { return answer("capture-pane -p -t " + target_); }

  private:
    // Sends a command and reads its answer: the lines between "%begin" and "%end" (or
    // "%error"); notifications between answers are passed over.
    std::optional<std::string> answer(const std::string& command) {
        const std::string line = command + "\n";
        if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return std::nullopt;
        std::string text;
        bool inside = false;
        for (;;) {
            const auto l = next_line();
            if (!l) return std::nullopt;
            if (!inside) {
                inside = l->rfind("%begin ", 0) == 0;
                continue;
            }
            if (l->rfind("%end ", 0) == 0 || l->rfind("%error ", 0) == 0) {
                // The answer to the attach itself comes first: it is not this one's.
                if (!answered_attach_) {
                    answered_attach_ = true;
                    text.clear();
                    inside = false;
                    continue;
                }
                return text;
            }
            text += *l + "\n";
        }
    }
    std::optional<std::string> next_line() {
        for (;;) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string l = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return l;
            }
            char buf[4096];
            const ssize_t n = read(from_, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string target_, buffer_;
    bool answered_attach_ = false;
};

void end(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const char* target = std::getenv("TMUX_PANE");
    if (argc < 4 || target == nullptr) {
        std::fprintf(stderr,
                     "usage (in a tmux pane): bench_first_screen OUTFILE TEXT COMMAND...\n");
        return 2;
    }
    const std::string text = argv[2];
    Control tmux;
    if (!tmux.open(target)) {
        std::fprintf(stderr, "bench_first_screen: no control client of tmux\n");
        return 1;
    }
    const double t0 = now_s();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (pid < 0) return 1;
    double shown_s = -1, worst_s = 0;
    bool gone = false;
    while (now_s() - t0 < 10) {
        const double before = now_s();
        const auto shown = tmux.pane();
        if (!shown) break;
        const bool there = shown->find(text) != std::string::npos;
        const double after = now_s();
        worst_s = std::max(worst_s, after - before);
        if (there) {
            // It showed at some moment of this look, at worst when the look began.
            shown_s = before - t0;
            break;
        }
        if ((gone = waitpid(pid, nullptr, WNOHANG) == pid)) break;
    }
    if (!gone) end(pid);
    if (FILE* f = std::fopen(argv[1], "w")) {
        if (shown_s < 0)
            std::fprintf(f, "none\n");
        else
            std::fprintf(f, "%.4f %.4f\n", shown_s, worst_s);
        std::fclose(f);
    }
    return shown_s < 0 ? 1 : 0;
}
