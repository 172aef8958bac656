#pragma once
// All file access of the library and the games: text files read as CP437 lines,
// files replaced atomically, and the places of data files and score files.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamepack {

// What a file is read as, which sets the largest size it may have: generous for real
// files, small enough that a file in the wrong place is never read whole.
enum class FileKind {
    kData,    // a data file or palette file: 1 MB
    kScore,   // a score file: 64 KB
    kScript,  // a key script or a recording: 16 MB
    kSave,    // a save of a game: 32 MB
};
size_t max_file_bytes(FileKind kind);

// Why a file gave no text.
enum class ReadProblem {
    kNone,
    kMissing,     // nothing by that name (or a folder on the way is missing)
    kNotAFile,    // a folder, device, FIFO or socket in the file's place
    kTooLarge,    // more bytes than its kind may have
    kUnreadable,  // no permission, or a read error
};
// One line about a problem, such as "is not a regular file".
std::string describe_read_problem(ReadProblem problem, FileKind kind);

// Reads a whole regular file of at most `kind`'s size, never blocking on a FIFO or a
// device and never reading more than the limit. Nothing, with the reason in
// `problem` when given, when the file cannot be read so.
std::optional<std::string> read_bounded(const std::string& path, FileKind kind,
                                        ReadProblem* problem = nullptr);

class FileDoor;

// Keeps the files of a place that forgets them (a page's memory) in lasting storage,
// which other runs of the programs (other pages) share. A locked update of the file
// `path` begins (before it reads the file) and ends (after it wrote the file, or
// failed to) with the storage's own lock held in between, so that updates elsewhere
// wait for it; when it begins, the storage reads in what others saved meanwhile (the
// file's folder stays). Told after every file replaced or removed, the storage keeps
// it so.
class FileStorage {
  public:
    virtual ~FileStorage() = default;
    virtual void update_begins(const std::string& path) = 0;
    virtual void update_ends(const std::string& path) = 0;
    virtual void saved(const std::string& path) = 0;
};

struct FilePlaces {
    std::string data_dir_override;   // GAMEPACK_DATA_DIR, empty when unset
    std::string installed_data_dir;  // the copy installed with the program
    std::string build_data_dir;      // the copy the build made
    std::string xdg_data_home;       // XDG_DATA_HOME as set (may be empty or relative)
    std::string home;                // HOME
    std::string current_dir;         // the folder taken as the current one; empty: the process's
    // The places of this machine's environment and build.
    static FilePlaces from_environment(const std::string& program_path);
};

class Files {
  public:
    explicit Files(FilePlaces places = {});

    // Splits text into lines at CR LF, LF or a lone CR; a last line without an end
    // counts; line ends are never part of a line.
    static std::vector<std::string> split_lines(std::string_view text);

    // The whole file, or nothing when it cannot be read (see read_bounded).
    std::optional<std::string> read_text(const std::string& path, FileKind kind = FileKind::kData,
                                         ReadProblem* problem = nullptr) const;
    std::optional<std::vector<std::string>> read_lines(const std::string& path,
                                                       FileKind kind = FileKind::kData,
                                                       ReadProblem* problem = nullptr) const;

    // Where to open the data file `name`: the current directory when anything by that
    // name is there (a folder or device too, so that reading it reports the fault
    // rather than the installed copy standing in), otherwise GAMEPACK_DATA_DIR when
    // set, otherwise the installed copy, otherwise the build tree's. The current
    // directory's name when none exists anywhere.
    std::string data_file(std::string_view name) const;

    // Where the score file `name` of the program whose data file is `data_name` lives:
    // beside the data file when that was found in the current directory, otherwise in
    // $XDG_DATA_HOME/gamepack/ (~/.local/share/gamepack/ when XDG_DATA_HOME is unset,
    // empty or relative). The folder is created with its parents when `create`.
    std::string score_file(std::string_view name, std::string_view data_name,
                           bool create = true) const;

    // The folder of the pack's saves for the program whose data file is `data_name`:
    // saves/ in its score files' place, created with its parents when `create`.
    std::string saves_dir(std::string_view data_name, bool create = true) const;

    // The folder where score files go when no data file is in the current directory.
    std::string user_data_dir() const;

    // Writes `content` to a temporary file in the same folder, flushes it and renames
    // it over `path`. On any failure the old file stays as it was and false is returned.
    // Temporary files of earlier replaces of the same file whose writing process is
    // gone are removed first.
    bool replace(const std::string& path, std::string_view content) const;

    // Replaces a file that no other program merges into (a save) as replace does; where
    // a storage keeps the files (a page's), under its lock, after reading in what other
    // pages stored, so that their files stay as they stored them.
    bool store(const std::string& path, std::string_view content) const;
    // Removes the file, from the storage that keeps the files too (under its lock).
    void remove(const std::string& path) const;

    // The text a locked update found in the file: nothing when there was none or it
    // could not be read (as read_text gives it).
    using Merge = std::function<std::string(const std::optional<std::string>& current)>;
    // What became of an update.
    enum class Saved {
        kYes,
        kWriteFailed,  // the write failed: the old file stays as it was
        kUnreadable,   // a file is there that cannot be read: it stays as it is
        kNoLock,       // the lock could not be had in time: nothing was written
    };
    // Rewrites the score file at `path` when two programs may save into it at once:
    // takes the advisory lock of the file's folder, reads the file again under it, lets
    // `merge` make the new content from what it holds, replaces the file and unlocks.
    // While another program holds the lock, it waits, at most the lock wait: past that it
    // writes nothing (kNoLock). A file that is there but cannot be read (too large, not
    // a regular file, no permission) is left as it is and the merge is not asked
    // (kUnreadable). So every save either writes under the lock or writes nothing, and
    // the caller keeps what it could not save for a later try.
    Saved update(const std::string& path, FileKind kind, const Merge& merge) const;
    // How long an update waits for a lock that another program holds: a save holds it
    // for milliseconds, so only a program that hangs mid-save keeps it this long.
    void set_lock_wait(std::chrono::milliseconds wait) const { lock_wait_ = wait; }
    static constexpr std::chrono::milliseconds kLockWait{30'000};

    // For tests: the next replace fails after writing this many bytes.
    void inject_write_fault(size_t after_bytes) const { fault_after_ = after_bytes; }

    // From now on the reads, and the locks and writes of updates, go through `door`
    // (nothing: to the file system).
    void go_through(FileDoor* door) const { door_ = door; }
    // From now on the files written are kept by `storage` (nothing: by the file system
    // alone).
    void keep_in(FileStorage* storage) const { storage_ = storage; }

  private:
    FilePlaces places_;
    mutable std::optional<size_t> fault_after_;
    mutable std::chrono::milliseconds lock_wait_ = kLockWait;
    mutable FileDoor* door_ = nullptr;
    mutable FileStorage* storage_ = nullptr;
};

// Where the reads of a program's files and the locks and writes of its score files go
// when a machine takes them: through the machine's outside, so that a recording keeps
// them and a replay checks them. Without one, Files goes to the file system itself.
class FileDoor {
  public:
    virtual ~FileDoor() = default;
    // The file's bytes as read_bounded gives them.
    virtual std::optional<std::string> read(const std::string& path, FileKind kind,
                                            ReadProblem* problem) = 0;
    // The lock an update of the file at `path` takes, which `lock` takes on the file
    // system: kYes when it is held, or why not.
    virtual Files::Saved lock(const std::string& path,
                              const std::function<Files::Saved()>& lock) = 0;
    // Replaces the file as Files::replace does; whether it was written.
    virtual bool write(const std::string& path, std::string_view content) = 0;
};

}  // namespace gamepack
