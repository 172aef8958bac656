// The only file of the library that talks to the file system.
#include "console/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "console/save_file.h"

namespace gamepack {
namespace fs = std::filesystem;

namespace {

// An open file descriptor, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now and says whether the close succeeded.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }
    // Holds `fd` from now on, closing the one it held.
    void hold(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    return (fs::path(dir) / fs::path(name)).string();
}

bool is_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Anything by that name: a file, a folder, a device (a dangling link is nothing).
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Temporary files of replace() are ".NAME.tmpPID-N"; the writer's PID when `entry` is
// one of the file `name`'s, otherwise 0.
pid_t temp_file_writer(std::string_view entry, std::string_view name) {
    const std::string prefix = "." + std::string(name) + ".tmp";
    if (!entry.starts_with(prefix)) return 0;
    const std::string_view rest = entry.substr(prefix.size());
    const size_t dash = rest.find('-');
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || dash > 9 || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

// Removes the temporary files of the file `name` in `dir` left by replaces whose
// process no longer exists (killed while saving). Any other file is left alone: the
// folder may be the current one, holding files of every kind.
void remove_litter(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = temp_file_writer(it->path().filename().string(), name);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        std::error_code ignored;
        if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}

// Takes the exclusive lock of the open file `fd`, polling every few milliseconds while
// another program holds it, for at most `wait`. False when it could not be had.
bool lock_within(int fd, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto give_up = Clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (Clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Opens the folder `dir` into `folder` and takes its lock within `wait`: kYes, or why
// not. The lock is the score file's folder: every user who may write a score file
// there may open it for reading, whatever stands where a lock file would (another
// user's read-only or private file, a folder, a link), and it leaves no file behind.
Files::Saved lock_folder(const std::string& dir, std::chrono::milliseconds wait,
                         Descriptor& folder) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    folder.hold(fd);
    if (!folder.ok())
        return error == ENOENT || error == ENOTDIR ? Files::Saved::kWriteFailed
                                                   : Files::Saved::kNoLock;
    return lock_within(folder.get(), wait) ? Files::Saved::kYes : Files::Saved::kNoLock;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string home_of_user() {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

}  // namespace

FilePlaces FilePlaces::from_environment(const std::string& program_path) {
    FilePlaces p;
    p.data_dir_override = env("GAMEPACK_DATA_DIR");
    p.xdg_data_home = env("XDG_DATA_HOME");
    p.home = env("HOME");
    if (p.home.empty()) p.home = home_of_user();
#ifdef GAMEPACK_INSTALL_DATA_DIR
    const fs::path install_dir = GAMEPACK_INSTALL_DATA_DIR;
#else
    const fs::path install_dir = "share/gamepack";
#endif
    std::error_code ec;
    fs::path exe = program_path;
    // A name without a folder was found through PATH; ask the system where it is.
    if (program_path.find('/') == std::string::npos) exe = fs::read_symlink("/proc/self/exe", ec);
    if (!exe.empty()) {
        const fs::path real = fs::canonical(exe, ec);
        if (!ec) exe = real;
        const fs::path folder = fs::absolute(exe, ec).parent_path();
        p.installed_data_dir = install_dir.is_absolute()
                                   ? install_dir.string()
                                   : (folder / ".." / install_dir).lexically_normal().string();
#if defined(GAMEPACK_BUILD_DATA_DIR) && defined(GAMEPACK_BUILD_BIN_DIR)
        // The build's copy serves the programs in the build tree only: an installed or
        // unpacked copy of a program never falls back on the tree it was built in.
        if (fs::equivalent(folder, GAMEPACK_BUILD_BIN_DIR, ec))
            p.build_data_dir = GAMEPACK_BUILD_DATA_DIR;
#endif
    }
    return p;
}

size_t max_file_bytes(FileKind kind) {
    switch (kind) {
        case FileKind::kScore:
            return 64 * 1024;
        case FileKind::kScript:
            return 16 * 1024 * 1024;
        case FileKind::kSave:
            return kMostSaveBytes;
        case FileKind::kData:
            break;
    }
    return 1024 * 1024;
}

std::string describe_read_problem(ReadProblem problem, FileKind kind) {
    switch (problem) {
        case ReadProblem::kNone:
            return "was read";
        case ReadProblem::kMissing:
            return "does not exist";
        case ReadProblem::kNotAFile:
            return "is not a regular file";
        case ReadProblem::kTooLarge: {
            const size_t kb = max_file_bytes(kind) / 1024;
            return "is too large (over " +
                   (kb >= 1024 ? std::to_string(kb / 1024) + " MB" : std::to_string(kb) + " KB") +
                   ")";
        }
        case ReadProblem::kUnreadable:
            break;
    }
    return "cannot be read";
}

std::optional<std::string> read_bounded(const std::string& path, FileKind kind,
                                        ReadProblem* problem) {
    ReadProblem ignored;
    ReadProblem& why = problem ? *problem : ignored;
    why = ReadProblem::kNone;
    // Non-blocking open, so that a FIFO or device in a file's place cannot hang the
    // program; only regular files are read.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) {
        why = errno == ENOENT || errno == ENOTDIR ? ReadProblem::kMissing
              : errno == ENXIO                    ? ReadProblem::kNotAFile
                                                  : ReadProblem::kUnreadable;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        why = ReadProblem::kUnreadable;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = ReadProblem::kNotAFile;
        return std::nullopt;
    }
    const size_t limit = max_file_bytes(kind);
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit) {
        why = ReadProblem::kTooLarge;
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = ReadProblem::kUnreadable;
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read stops at the limit all the same.
        if (text.size() + static_cast<size_t>(n) > limit) {
            why = ReadProblem::kTooLarge;
            return std::nullopt;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

Files::Files(FilePlaces places) : places_(std::move(places)) {}

std::vector<std::string> Files::split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::string> Files::read_text(const std::string& path, FileKind kind,
                                            ReadProblem* problem) const {
    return door_ ? door_->read(path, kind, problem) : read_bounded(path, kind, problem);
}

std::optional<std::vector<std::string>> Files::read_lines(const std::string& path, FileKind kind,
                                                          ReadProblem* problem) const {
    auto text = read_text(path, kind, problem);
    if (!text) return std::nullopt;
    return split_lines(*text);
}

std::string Files::data_file(std::string_view name) const {
    const std::string here = join(places_.current_dir, name);
    if (exists(here)) return here;
    // A folder named by the tester overrides both copies, found or not.
    if (!places_.data_dir_override.empty()) return join(places_.data_dir_override, name);
    for (const std::string* dir : {&places_.installed_data_dir, &places_.build_data_dir}) {
        if (dir->empty()) continue;
        const std::string there = join(*dir, name);
        if (is_file(there)) return there;
    }
    return here;
}

std::string Files::user_data_dir() const {
    const std::string& xdg = places_.xdg_data_home;
    if (!xdg.empty() && xdg.front() == '/') return join(xdg, "gamepack");
    if (!places_.home.empty()) return join(places_.home, ".local/share/gamepack");
    // Nowhere else to go: the current directory, as the programs of the time did.
    return places_.current_dir.empty() ? "." : places_.current_dir;
}

std::string Files::score_file(std::string_view name, std::string_view data_name,
                              bool create) const {
    if (is_file(join(places_.current_dir, data_name))) return join(places_.current_dir, name);
    const std::string dir = user_data_dir();
    if (create) {
        std::error_code ec;
        fs::create_directories(dir, ec);  // a failure shows when the file is written
    }
    return join(dir, name);
}

std::string Files::saves_dir(std::string_view data_name, bool create) const {
    const std::string dir = score_file("saves", data_name, create);
    if (create) {
        std::error_code ec;
        fs::create_directories(dir, ec);  // a failure shows when a save is written
    }
    return dir;
}

namespace {

// The lock of the storage that keeps the files (a page's), held from reading in what
// other pages stored to writing the file out, however the update ends.
struct StorageUpdate {
    FileStorage* storage;
    const std::string& path;
    StorageUpdate(FileStorage* s, const std::string& p) : storage(s), path(p) {
        if (storage) storage->update_begins(path);
    }
    ~StorageUpdate() {
        if (storage) storage->update_ends(path);
    }
    StorageUpdate(const StorageUpdate&) = delete;
    StorageUpdate& operator=(const StorageUpdate&) = delete;
};

}  // namespace

bool Files::replace(const std::string& path, std::string_view content) const {
    const std::optional<size_t> fault = std::exchange(fault_after_, std::nullopt);
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string stem = "." + target.filename().string() + ".tmp" + std::to_string(::getpid());
    remove_litter(dir, target.filename().string());

    static std::atomic<unsigned> counter = 0;
    std::string temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = (dir / (stem + "-" + std::to_string(++counter))).string();
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) return false;
    }
    if (raw < 0) return false;
    Descriptor fd(raw);

    bool ok = true;
    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    if (ok) {
        const size_t size = fault ? std::min(*fault, content.size()) : content.size();
        ok = write_all(fd.get(), content.data(), size) && !fault;
    }
    // A storage that keeps the files writes them out itself once the file is in place
    // (saved, below); a page's fsync would write its whole storage out, without its lock.
    ok = ok && (storage_ || ::fsync(fd.get()) == 0);
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (storage_) {
        storage_->saved(path);
        return true;
    }
    // Make the rename itself lasting; the new file is in place whatever this says.
    Descriptor dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.ok()) ::fsync(dir_fd.get());
    return true;
}

bool Files::store(const std::string& path, std::string_view content) const {
    const StorageUpdate held(storage_, path);
    return replace(path, content);
}

void Files::remove(const std::string& path) const {
    const StorageUpdate held(storage_, path);
    std::error_code ec;
    fs::remove(path, ec);
    // Told even when there was nothing here: the storage may still keep the file (one
    // kept as the page went away, say).
    if (storage_) storage_->saved(path);
}

Files::Saved Files::update(const std::string& path, FileKind kind, const Merge& merge) const {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The lock goes with the descriptor of the folder.
    Descriptor folder(-1);
    const auto lock = [&] { return lock_folder(dir.string(), lock_wait_, folder); };
    const Saved locked = door_ ? door_->lock(path, lock) : lock();
    if (locked != Saved::kYes) return locked;
    // The storage's lock (a page's), held from the read to the write however the update
    // ends.
    const StorageUpdate held(storage_, path);
    ReadProblem problem = ReadProblem::kNone;
    const std::optional<std::string> current = read_text(path, kind, &problem);
    // A table that is there but cannot be read is not this save's to replace.
    if (!current && problem != ReadProblem::kMissing) return Saved::kUnreadable;
    const std::string content = merge(current);
    const bool written = door_ ? door_->write(path, content) : replace(path, content);
    return written ? Saved::kYes : Saved::kWriteFailed;
}

}  // namespace gamepack
