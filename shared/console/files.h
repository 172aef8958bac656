#pragma once
// All file access of the library and the games: text files read as CP437 lines,
// files replaced atomically, and the places of data files and score files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamepack {

// Told of every file a program reads: a recording keeps them, a replay checks them.
class FileReadWatcher {
  public:
    virtual ~FileReadWatcher() = default;
    // `bytes` is nothing when the file could not be read.
    virtual void file_read(const std::string& path, const std::optional<std::string>& bytes) = 0;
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

    // The whole file, or nothing when it cannot be read.
    std::optional<std::string> read_text(const std::string& path) const;
    std::optional<std::vector<std::string>> read_lines(const std::string& path) const;

    // Where to open the data file `name`: the current directory when it is there,
    // otherwise GAMEPACK_DATA_DIR when set, otherwise the installed copy, otherwise
    // the build tree's. The current directory's name when none exists anywhere.
    std::string data_file(std::string_view name) const;

    // Where the score file `name` of the program whose data file is `data_name` lives:
    // beside the data file when that was found in the current directory, otherwise in
    // $XDG_DATA_HOME/gamepack/ (~/.local/share/gamepack/ when XDG_DATA_HOME is unset,
    // empty or relative). The folder is created with its parents when `create`.
    std::string score_file(std::string_view name, std::string_view data_name,
                           bool create = true) const;

    // The folder where score files go when no data file is in the current directory.
    std::string user_data_dir() const;

    // Writes `content` to a temporary file in the same folder, flushes it and renames
    // it over `path`. On any failure the old file stays as it was and false is returned.
    bool replace(const std::string& path, std::string_view content) const;

    // For tests: the next replace fails after writing this many bytes.
    void inject_write_fault(size_t after_bytes) const { fault_after_ = after_bytes; }

    // Every read from now on is told to `watcher` (nothing: to no one).
    void watch_reads(FileReadWatcher* watcher) const { watcher_ = watcher; }

  private:
    static std::optional<std::string> read_whole(const std::string& path);

    FilePlaces places_;
    mutable std::optional<size_t> fault_after_;
    mutable FileReadWatcher* watcher_ = nullptr;
};

}  // namespace gamepack
