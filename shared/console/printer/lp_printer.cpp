#include "console/printer/lp_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "console/cp437.h"

extern char** environ;

namespace gamepack {

std::string printer_page_text(const std::vector<std::string>& cp437_lines) {
    std::string page;
    for (const std::string& line : cp437_lines) {
        size_t n = line.size();
        while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\0')) --n;
        page += cp437_to_utf8(line.substr(0, n), false);
        page += '\n';
    }
    page += '\f';
    return page;
}

namespace {

// Owns a file descriptor.
struct Fd {
    int fd = -1;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Writes everything or fails; a reader that went away is a failure, not a signal.
bool send_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool print_with_lp(const std::vector<std::string>& cp437_lines, int limit_ms) {
    const std::string page = printer_page_text(cp437_lines);
    // A socket pair rather than a pipe, so that a printer command that stops reading
    // gives an error instead of a signal that ends the program.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    Fd ours{pair[0]}, theirs{pair[1]};

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_adddup2(&actions, theirs.fd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A fixed argument list: nothing the player typed reaches the command.
    char arg0[] = "lp";
    char* argv[] = {arg0, nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    theirs.reset();
    if (spawned != 0) return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    timeval send_limit{limit_ms / 1000, (limit_ms % 1000) * 1000};
    ::setsockopt(ours.fd, SOL_SOCKET, SO_SNDTIMEO, &send_limit, sizeof send_limit);
    const bool sent = send_all(ours.fd, page);
    ours.reset();
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace gamepack
