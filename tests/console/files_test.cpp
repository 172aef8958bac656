// The Files service: line splitting, reading, where data and score files are, and the
// atomic replace of score files.
#include "console/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace gamepack {
namespace {
namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

TEST(SplitLines, LineEnds) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR: two ends
        {"\r\r\n", {"", ""}},
        {std::string("x\0y\xff\r\n", 6), {std::string("x\0y\xff", 4)}},
    };
    for (const auto& c : cases) EXPECT_EQ(Files::split_lines(c.text), c.lines) << c.text;
}

// A fresh folder per test, removed afterwards.
class FilesTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "gamepack-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
    }
    void TearDown() override { fs::remove_all(root); }

    std::string dir(const std::string& name) {
        fs::create_directories(root / name);
        return (root / name).string();
    }
    static void write(const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::set<std::string> names_in(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
        return names;
    }

    fs::path root;
};

TEST_F(FilesTest, ReadsBytesAsTheyAreAndOnlyRegularFiles) {
    const std::string bytes("A\r\nB\0\xb0\xff", 7);
    write(root / "T.DAT", bytes);
    const Files files;
    EXPECT_EQ(files.read_text((root / "T.DAT").string()), bytes);
    EXPECT_EQ(files.read_lines((root / "T.DAT").string()),
              (Lines{"A", std::string("B\0\xb0\xff", 4)}));
    EXPECT_EQ(files.read_text((root / "NONE.DAT").string()), std::nullopt);
    EXPECT_EQ(files.read_lines((root / "NONE.DAT").string()), std::nullopt);
    EXPECT_EQ(files.read_text(root.string()), std::nullopt);
    // A FIFO in a data file's place must neither hang nor read as a file.
    ASSERT_EQ(::mkfifo((root / "FIFO.DAT").c_str(), 0600), 0);
    EXPECT_EQ(files.read_text((root / "FIFO.DAT").string()), std::nullopt);
}

// Only regular files of a sane size are read: a device, a FIFO or a folder in a
// file's place, or a file over its kind's limit, is refused at once, unread.
TEST_F(FilesTest, BoundedReads) {
    ASSERT_EQ(::mkfifo((root / "FIFO").c_str(), 0600), 0);
    write(root / "SCORE", std::string(64 * 1024, 'x'));
    write(root / "BIG", std::string(64 * 1024 + 1, 'x'));
    // Sparse: its size says what it would hold; nothing of it is read.
    ASSERT_EQ(::truncate((root / "BIG").c_str(), 17 * 1024 * 1024), 0);
    const struct {
        std::string path;
        FileKind kind;
        ReadProblem problem;
        std::string message;
    } cases[] = {
        {"/dev/zero", FileKind::kScript, ReadProblem::kNotAFile, "is not a regular file"},
        {"/dev/urandom", FileKind::kData, ReadProblem::kNotAFile, "is not a regular file"},
        {(root / "FIFO").string(), FileKind::kScore, ReadProblem::kNotAFile,
         "is not a regular file"},
        {root.string(), FileKind::kData, ReadProblem::kNotAFile, "is not a regular file"},
        {(root / "NONE").string(), FileKind::kData, ReadProblem::kMissing, "does not exist"},
        {(root / "NONE/X").string(), FileKind::kData, ReadProblem::kMissing, "does not exist"},
        {(root / "SCORE").string(), FileKind::kScore, ReadProblem::kNone, "was read"},
        {(root / "BIG").string(), FileKind::kScore, ReadProblem::kTooLarge,
         "is too large (over 64 KB)"},
        {(root / "BIG").string(), FileKind::kData, ReadProblem::kTooLarge,
         "is too large (over 1 MB)"},
        {(root / "BIG").string(), FileKind::kScript, ReadProblem::kTooLarge,
         "is too large (over 16 MB)"},
    };
    for (const auto& c : cases) {
        ReadProblem problem = ReadProblem::kUnreadable;
        const auto text = Files().read_text(c.path, c.kind, &problem);
        EXPECT_EQ(problem, c.problem) << c.path;
        EXPECT_EQ(text.has_value(), c.problem == ReadProblem::kNone) << c.path;
        EXPECT_EQ(describe_read_problem(problem, c.kind), c.message) << c.path;
    }
}

TEST_F(FilesTest, DataFileLookupOrder) {
    FilePlaces places;
    places.current_dir = dir("cwd");
    places.installed_data_dir = dir("installed");
    places.build_data_dir = dir("build");
    const auto in = [&](const std::string& folder) { return (root / folder / "G.DAT").string(); };
    for (const char* folder : {"cwd", "installed", "build"}) write(in(folder), folder);

    EXPECT_EQ(Files(places).data_file("G.DAT"), in("cwd"));
    fs::remove(in("cwd"));
    EXPECT_EQ(Files(places).data_file("G.DAT"), in("installed"));
    fs::remove(in("installed"));
    EXPECT_EQ(Files(places).data_file("G.DAT"), in("build"));
    fs::remove(in("build"));
    EXPECT_EQ(Files(places).data_file("G.DAT"), in("cwd")) << "none anywhere: the current name";

    // GAMEPACK_DATA_DIR overrides both copies, even where it lacks the file, but not
    // the current directory.
    write(in("installed"), "installed");
    places.data_dir_override = dir("override");
    EXPECT_EQ(Files(places).data_file("G.DAT"), in("override"));
    write(in("cwd"), "cwd");
    EXPECT_EQ(Files(places).data_file("G.DAT"), in("cwd"));

    // Something else by that name in the current directory is what the program opens,
    // so that it reports the fault instead of playing on another copy unseen.
    places.data_dir_override.clear();
    fs::remove(in("cwd"));
    fs::create_directory(in("cwd"));
    EXPECT_EQ(Files(places).data_file("G.DAT"), in("cwd"));
}

TEST_F(FilesTest, ScoreFilePlaces) {
    FilePlaces places;
    places.current_dir = dir("cwd");
    places.home = dir("home");
    const std::string home_dir = (root / "home/.local/share/gamepack").string();
    const std::string xdg = (root / "xdg").string();

    const struct {
        std::string xdg_data_home;
        std::string folder;
    } cases[] = {
        {"", home_dir},  // unset and empty alike
        {"relative/data", home_dir},
        {xdg, xdg + "/gamepack"},
    };
    for (const auto& c : cases) {
        places.xdg_data_home = c.xdg_data_home;
        const Files files(places);
        EXPECT_EQ(files.user_data_dir(), c.folder);
        const std::string path = files.score_file("G.TOP", "G.DAT", false);
        EXPECT_EQ(path, c.folder + "/G.TOP");
        EXPECT_FALSE(fs::exists(c.folder)) << "not created unless asked";
        EXPECT_EQ(files.score_file("G.TOP", "G.DAT"), path);
        EXPECT_TRUE(fs::is_directory(c.folder)) << "created with its parents";
        fs::remove_all(c.folder);
    }
    // Beside the data file when that is in the current directory.
    write(root / "cwd/G.DAT", "");
    EXPECT_EQ(Files(places).score_file("G.TOP", "G.DAT"), (root / "cwd/G.TOP").string());
}

TEST_F(FilesTest, PlacesFromTheEnvironment) {
    struct SavedEnv {
        std::string name;
        std::optional<std::string> value;
        explicit SavedEnv(std::string n) : name(std::move(n)) {
            if (const char* v = std::getenv(name.c_str())) value = v;
        }
        ~SavedEnv() {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    };
    const SavedEnv saved[] = {SavedEnv("GAMEPACK_DATA_DIR"), SavedEnv("XDG_DATA_HOME"),
                              SavedEnv("HOME")};
    ::setenv("GAMEPACK_DATA_DIR", "/data/here", 1);
    ::setenv("XDG_DATA_HOME", "rel", 1);
    ::setenv("HOME", "/home/player", 1);

    const std::string exe = dir("prefix/bin") + "/game";
    write(exe, "");
    const FilePlaces p = FilePlaces::from_environment(exe);
    EXPECT_EQ(p.data_dir_override, "/data/here");
    EXPECT_EQ(p.xdg_data_home, "rel");
    EXPECT_EQ(p.home, "/home/player");
    EXPECT_EQ(fs::path(p.installed_data_dir), fs::canonical(root) / "prefix/share/gamepack");
    EXPECT_EQ(p.build_data_dir, "") << "a program outside the build tree never uses its copy";
    EXPECT_EQ(p.current_dir, "");

    ::unsetenv("GAMEPACK_DATA_DIR");
    EXPECT_EQ(FilePlaces::from_environment(exe).data_dir_override, "");

    // A program of the build tree, by its path or through a link to it, uses the
    // build's copy when no installed one is beside it.
    const std::string built = GAMEPACK_BIN_DIR "/testcard";
    fs::create_symlink(built, root / "link");
    for (const std::string& path : {built, (root / "link").string()}) {
        const FilePlaces in_build = FilePlaces::from_environment(path);
        EXPECT_EQ(in_build.build_data_dir, GAMEPACK_BUILD_DATA_DIR) << path;
        EXPECT_EQ(fs::path(in_build.installed_data_dir),
                  (fs::canonical(GAMEPACK_BIN_DIR) / "../share/gamepack").lexically_normal())
            << path;
    }
}

TEST_F(FilesTest, ReplaceWritesTheNewFileAndKeepsItsMode) {
    const fs::path path = root / "G.TOP";
    const Files files;
    ASSERT_TRUE(files.replace(path.string(), "first\r\n"));
    EXPECT_EQ(contents(path), "first\r\n");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(files.replace(path.string(), "second\r\n"));
    EXPECT_EQ(contents(path), "second\r\n");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names_in(root), std::set<std::string>{"G.TOP"});
}

TEST_F(FilesTest, ReplaceThatFailsPartWayLeavesTheOldFileWhole) {
    const fs::path path = root / "G.TOP";
    const std::string old = "\"Ann\",500,.4,\"05MAR90\"\r\n";
    write(path, old);
    const Files files;
    for (const size_t after_bytes : {size_t{0}, size_t{5}, size_t{1000}}) {
        files.inject_write_fault(after_bytes);
        EXPECT_FALSE(files.replace(path.string(), "\"Bob\",900,.3,\"06MAR90\"\r\n")) << after_bytes;
        EXPECT_EQ(contents(path), old);
        EXPECT_EQ(names_in(root), std::set<std::string>{"G.TOP"}) << "no temporary left behind";
    }
    // The fault is spent by the replace it broke.
    EXPECT_TRUE(files.replace(path.string(), "new"));
    EXPECT_EQ(contents(path), "new");
}

// A save removes the temporary files that saves of the same score file left when they
// were killed, and only those: its own file's temporary-name pattern, written by a
// process that no longer exists. Another file's, in a folder that may be the current
// one, is not its to judge.
TEST_F(FilesTest, ReplaceRemovesTheLitterOfKilledSaves) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());
    const std::set<std::string> kept = {"G.TOP",
                                        ".G.TOP.tmp" + alive + "-1",
                                        ".X.TOP.tmp" + std::to_string(::getpid()) + "-9",
                                        ".ROLLGRID.TOP.tmp" + dead + "-17",
                                        ".notes.txt.tmp" + dead + "-1",
                                        ".notes.txt.tmp999999-1",
                                        ".G.TOP.tmp" + dead + "-1.txt.tmp" + dead + "-1",
                                        "G.TOP.tmp" + dead + "-1",  // not hidden: not one of ours
                                        ".G.TOP.tmp" + dead + "-1x",
                                        ".G.TOP.tmp-1",
                                        ".G.TOP.lock"};
    for (const auto& name : kept) write(root / name, "x");
    for (const auto& name : {".G.TOP.tmp" + dead + "-1", ".G.TOP.tmp" + dead + "-23"})
        write(root / name, "half a table");
    ASSERT_TRUE(Files().replace((root / "G.TOP").string(), "new"));
    EXPECT_EQ(names_in(root), kept);
}

// A locked update reads the file again under the lock and writes what the merge makes
// of it; without a file the merge is told there is nothing.
TEST_F(FilesTest, UpdateReadsTheFileAgainUnderTheLock) {
    const fs::path path = root / "G.TOP";
    write(path, "theirs\r\n");
    const Files files;
    std::optional<std::string> seen;
    const auto merge = [&](const std::optional<std::string>& current) {
        seen = current;
        return current.value_or("") + "ours\r\n";
    };
    ASSERT_EQ(files.update(path.string(), FileKind::kScore, merge), Files::Saved::kYes);
    EXPECT_EQ(seen, "theirs\r\n");
    EXPECT_EQ(contents(path), "theirs\r\nours\r\n");

    fs::remove(path);
    ASSERT_EQ(files.update(path.string(), FileKind::kScore, merge), Files::Saved::kYes);
    EXPECT_EQ(seen, std::nullopt);
    EXPECT_EQ(contents(path), "ours\r\n");
}

// The processes of another player: when the tests run as root, a child takes an
// ordinary user's id, so that file permissions hold for it as they would for a player.
constexpr uid_t kPlayer = 65534;

pid_t start_player(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::geteuid() == 0 && (::setgid(kPlayer) != 0 || ::setuid(kPlayer) != 0)) ::_exit(99);
    ::_exit(body());
}

int exit_code(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A player's save that adds `line` to the file. The merge lingers a millisecond, so
// that saves the lock does not keep apart overlap.
int save_line(const fs::path& path, const std::string& line, const Files& files = Files()) {
    const auto merge = [&](const std::optional<std::string>& current) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return current.value_or("") + line;
    };
    return static_cast<int>(files.update(path.string(), FileKind::kScore, merge));
}

// Four players who save into the same file at the same moment, each once; the lines of
// the file's own that it lost.
std::vector<std::string> lost_when_four_save(const fs::path& path) {
    int go[2];
    if (::pipe(go) != 0) return {"no pipe"};
    std::vector<pid_t> players;
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) {
        lines.push_back("P" + std::to_string(i) + "\r\n");
        players.push_back(start_player([&, i] {
            char byte = 0;
            if (::read(go[0], &byte, 1) != 1) return 98;
            return save_line(path, lines[static_cast<size_t>(i)]);
        }));
    }
    const bool started = ::write(go[1], "gogo", 4) == 4;
    ::close(go[0]);
    ::close(go[1]);
    std::vector<std::string> lost;
    for (const pid_t p : players)
        if (const int code = exit_code(p); code != 0)
            lost.push_back("exit " + std::to_string(code));
    if (!started) lost.push_back("not started");
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    for (const auto& line : lines)
        if (text.find(line) == std::string::npos) lost.push_back(line);
    return lost;
}

// Whatever stands where a lock file might be, saves that overlap take turns: every
// player's line is kept, round after round.
TEST_F(FilesTest, SavesAtOnceKeepEveryResultWhateverIsInTheLocksPlace) {
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0);  // a shared score folder
    const fs::path lock = root / ".G.TOP.lock";
    // The test's own files stand for another user's: as root, the players are another
    // user; otherwise the modes alone refuse the test's own user.
    const bool root_user = ::geteuid() == 0;
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"another user's lock, readable by all",
         [&] {
             write(lock, "");
             ::chmod(lock.c_str(), root_user ? 0644 : 0444);
         }},
        {"another user's private lock",
         [&] {
             write(lock, "");
             ::chmod(lock.c_str(), root_user ? 0600 : 0);
         }},
        {"a folder", [&] { fs::create_directory(lock); }},
        {"a dangling link", [&] { fs::create_symlink("nowhere", lock); }},
        {"a link to a file",
         [&] {
             write(root / "elsewhere", "");
             fs::create_symlink(root / "elsewhere", lock);
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(lock);
        c.make();
        int rounds_lost = 0;
        std::vector<std::string> first_loss;
        for (int round = 0; round < 20; ++round) {
            fs::remove(root / "G.TOP");
            const auto lost = lost_when_four_save(root / "G.TOP");
            if (!lost.empty() && rounds_lost++ == 0) first_loss = lost;
        }
        EXPECT_EQ(rounds_lost, 0) << c.what << ": first lost "
                                  << testing::PrintToString(first_loss);
    }
}

// While another program is in the middle of its save, a save waits for its turn,
// sleeping, not spinning; where the lock cannot be had within the wait's limit, it
// writes nothing and says so.
TEST_F(FilesTest, ASaveWaitsWhileAnotherSavesAndGivesUpAtItsLimit) {
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
    const fs::path path = root / "G.TOP";
    // A save that takes `hold_ms`; returns once it is holding the lock.
    const auto slow_save = [&](int hold_ms) {
        int inside[2];
        if (::pipe(inside) != 0) return pid_t{-1};
        const pid_t pid = start_player([&] {
            const auto merge = [&](const std::optional<std::string>& current) {
                if (::write(inside[1], "x", 1) != 1) ::_exit(97);
                std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
                return current.value_or("") + "slow\r\n";
            };
            return static_cast<int>(Files().update(path.string(), FileKind::kScore, merge));
        });
        char byte = 0;
        if (::read(inside[0], &byte, 1) != 1) return pid_t{-1};
        ::close(inside[0]);
        ::close(inside[1]);
        return pid;
    };

    // Held 1.3 s: four players saving meanwhile all wait, and all are kept.
    const pid_t slow = slow_save(1300);
    ASSERT_GT(slow, 0);
    const auto lost = lost_when_four_save(path);
    EXPECT_EQ(exit_code(slow), 0);
    EXPECT_EQ(lost, std::vector<std::string>{});
    EXPECT_NE(contents(path).find("slow\r\n"), std::string::npos);

    // Held 1 s against a limit of 0.2 s: the save gives up, reads and writes nothing.
    const std::string before = contents(path);
    const pid_t holder = slow_save(1000);
    ASSERT_GT(holder, 0);
    const Files files;
    files.set_lock_wait(std::chrono::milliseconds(200));
    bool merged = false;
    const auto cpu_s = [] {
        rusage r{};
        ::getrusage(RUSAGE_SELF, &r);
        return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    const double cpu0 = cpu_s();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(files.update(path.string(), FileKind::kScore,
                           [&](const std::optional<std::string>&) {
                               merged = true;
                               return std::string("ours\r\n");
                           }),
              Files::Saved::kNoLock);
    const double waited_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpu_s() - cpu0;
    EXPECT_FALSE(merged);
    EXPECT_GE(waited_s, 0.19);
    EXPECT_LT(waited_s, 0.9) << "the limit, not the holder, ends the wait";
    EXPECT_LT(cpu, 0.05) << "the wait sleeps";
    EXPECT_EQ(exit_code(holder), 0);
    EXPECT_EQ(contents(path), before + "slow\r\n");
}

// A score file that is there but cannot be read is left byte for byte: the merge is
// never asked to make a table without it.
TEST_F(FilesTest, AFileThatIsThereButCannotBeReadIsNeverReplaced) {
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
    const fs::path path = root / "G.TOP";
    std::string table;
    for (int i = 0; i < 10; ++i) table += "\"P" + std::to_string(i) + "\",500,.4,\"05MAR90\"\r\n";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"too large: ten entries and 80 KB of blanks",
         [&] { write(path, table + std::string(80 * 1024, ' ')); }},
        {"unreadable to its player (mode 200)",
         [&] {
             write(path, table);
             ::chmod(path.c_str(), 0200);
         }},
        {"a folder", [&] { fs::create_directory(path); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(path);
        c.make();
        const bool folder = fs::is_directory(path);
        const std::string before = folder ? "" : contents(path);
        const auto mode_before = fs::status(path).permissions();
        const pid_t player = start_player([&] {
            bool merged = false;
            const auto result = Files().update(path.string(), FileKind::kScore,
                                               [&](const std::optional<std::string>&) {
                                                   merged = true;
                                                   return std::string("ours\r\n");
                                               });
            return merged ? 100 : static_cast<int>(result);
        });
        EXPECT_EQ(exit_code(player), static_cast<int>(Files::Saved::kUnreadable)) << c.what;
        EXPECT_EQ(fs::is_directory(path), folder) << c.what;
        if (!folder) {
            EXPECT_TRUE(contents(path) == before) << c.what;
        }
        EXPECT_EQ(fs::status(path).permissions(), mode_before) << c.what;
        for (const auto& name : names_in(root))
            EXPECT_EQ(name.find(".G.TOP.tmp"), std::string::npos) << c.what << ": " << name;
    }
}

// A lasting storage (the page's) that notes what it is told; as an update begins,
// another page's save of the file comes in.
struct NotingStorage : FileStorage {
    std::vector<std::string> calls;
    void update_begins(const std::string& path) override {
        calls.push_back("begins");
        std::ofstream(path, std::ios::binary) << "another page's\r\n";
    }
    void update_ends(const std::string&) override { calls.push_back("ends"); }
    void saved(const std::string&) override { calls.push_back("saved"); }
};

// A lasting storage (the page's) holds its lock from before the update reads the file
// to after it wrote it, whether the write worked or not, and reads in what another
// page saved meanwhile: the merge sees it.
TEST_F(FilesTest, UpdateHoldsTheStoragesLockFromTheReadToTheWrite) {
    NotingStorage storage;
    const fs::path path = root / "G.TOP";
    const Files files;
    files.keep_in(&storage);
    const auto merge = [](const std::optional<std::string>& current) {
        return current.value_or("") + "ours\r\n";
    };
    ASSERT_EQ(files.update(path.string(), FileKind::kScore, merge), Files::Saved::kYes);
    EXPECT_EQ(contents(path), "another page's\r\nours\r\n");
    EXPECT_EQ(storage.calls, (Lines{"begins", "saved", "ends"}));

    storage.calls.clear();
    files.inject_write_fault(3);
    EXPECT_EQ(files.update(path.string(), FileKind::kScore, merge), Files::Saved::kWriteFailed);
    EXPECT_EQ(storage.calls, (Lines{"begins", "ends"})) << "a failed write lets go of the lock too";
    files.keep_in(nullptr);
}

// A save written or removed where a lasting storage keeps the files holds the storage's
// lock around it, after reading in what another page stored (a slot of the same name
// there is removed, not left to come back), and has the storage keep the outcome.
TEST_F(FilesTest, StoreAndRemoveHoldTheStoragesLock) {
    NotingStorage storage;
    const fs::path path = root / "g-1.sav";
    const Files files;
    files.keep_in(&storage);
    ASSERT_TRUE(files.store(path.string(), "ours"));
    EXPECT_EQ(contents(path), "ours");
    EXPECT_EQ(storage.calls, (Lines{"begins", "saved", "ends"}));

    storage.calls.clear();
    files.remove(path.string());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(storage.calls, (Lines{"begins", "saved", "ends"}));
    files.keep_in(nullptr);
}

TEST_F(FilesTest, ReplaceIntoAMissingFolderFails) {
    EXPECT_FALSE(Files().replace((root / "no/such/G.TOP").string(), "x"));
    EXPECT_EQ(names_in(root), std::set<std::string>{});
}

}  // namespace
}  // namespace gamepack
