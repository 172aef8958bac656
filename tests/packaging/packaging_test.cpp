// The pack as a player installs it: `cmake --install` into a prefix, and the Debian
// package CPack makes from the same build. Each tree holds every program with its
// data files, menu entries, icons, metainfo and manual pages; moved or unpacked
// anywhere, its programs find their data beside them and keep their scores in
// $XDG_DATA_HOME/gamepack/; Debian's checkers accept the package. Like the tests with
// real clients these run in the default build only, and under CI a missing tool fails
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/real_clients.h"
#include "support/clean_environment.h"

namespace {

namespace fs = std::filesystem;
using gamepack::real_clients::output_of;
using gamepack::real_clients::quote;
using gamepack::real_clients::read_file;
using gamepack::real_clients::run;
using gamepack::real_clients::TempDir;
using gamepack::real_clients::why_not;  // for GAMEPACK_NEED_CLIENTS

const fs::path kBuild = fs::path(GAMEPACK_BIN_DIR).parent_path();
const std::vector<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
const std::vector<std::string> kGames = words(GAMEPACK_GAMES);
const std::vector<std::string> kPrograms = words(GAMEPACK_PROGRAMS);

// One run of a program that shows it found its data file and knows where its score
// file goes: a key script (a file of the sources, then the text given), the harness's
// clock and date, a score file put in its place beforehand (or none), and what the
// score file or the screen holds afterwards.
struct Play {
    std::string program;
    std::string keys_file, keys;
    std::string clock, date;
    std::string score_file, seeded;
    std::string expected_in_score_file, expected_on_screen;
};

std::vector<Play> plays() {
    return {
        // The mission won in the game's own tests: the captain enters the table.
        {"kravidon", GAMEPACK_SOURCE_DIR "/tests/kravidon/winning_mission.keys", "", "10:00:05",
         "03-05-1990", "KRAVIDON.TOP", "", "\"Tester\"", ""},
        // The icon's game, won: Space registers it, and Ann enters the table.
        {"rollgrid", GAMEPACK_SOURCE_DIR "/rollgrid/icon.keys",
         "wait 2 <Space> wait 3 \"Ann\" <Enter> wait 2 <Space> wait 2 \"n\"", "", "",
         "ROLLGRID.TOP", "", "\"Ann\"", ""},
        // Comparing scores in tally file 0: the first use makes the file.
        {"ecorama", "", "wait 15 \"n\" wait 3 \"n\" wait 3 \"y\" wait 3 \"0\" wait 5 \"y\" wait 5",
         "", "", "ECORA0.DAT", "", "TOP TEN GAMES", ""},
        // Only a game above 2,000 writes a top score; one put in its place shows.
        {"turngate", "", "wait 30 \"n\" wait 10 <Esc> wait 5", "", "", "TURNGATE.TOP",
         "2500,\"03-05-1990\",\"10:00:00\"\r\n", "2500", "2,500"},
        {"testcard", "", "wait 1 \"A\" <Enter> wait 1 <Enter>", "", "", "", "", "", "Keys: 3"},
    };
}

// Runs `play` with the program `command` (a path, or a name found through `path`) from
// the empty folder `dir`/here, and checks what it left.
void check_play(const Play& play, const std::string& command, const fs::path& dir,
                const std::string& path = "/usr/bin:/bin") {
    SCOPED_TRACE(play.program + " as " + command);
    fs::remove_all(dir);
    const fs::path here = dir / "here", xdg = dir / "xdg", keys = dir / "keys";
    fs::create_directories(here);
    std::ofstream(keys) << (play.keys_file.empty() ? "" : read_file(play.keys_file)) << play.keys
                        << "\n";
    if (!play.seeded.empty()) {
        fs::create_directories(xdg / "gamepack");
        std::ofstream(xdg / "gamepack" / play.score_file, std::ios::binary) << play.seeded;
    }
    const std::string env = gamepack::testing::clean_env({
        {"PATH", path},
        {"HOME", dir.string()},
        {"XDG_DATA_HOME", xdg.string()},
        {"GAMEPACK_VIDEO", "headless"},
        {"GAMEPACK_KEYS", keys.string()},
        {"GAMEPACK_TAIL", "1"},
        {"GAMEPACK_SCREEN", (dir / "dump.txt").string()},
        {"GAMEPACK_CLOCK", play.clock},
        {"GAMEPACK_DATE", play.date},
    });
    const int status = run("cd " + quote(here.string()) + " && timeout 120 " + env + command +
                           " </dev/null >/dev/null 2>" + quote((dir / "err").string()));
    // 0: it ended by itself; 3: the harness stopped it. A data file not found is its
    // failure path, 2.
    EXPECT_TRUE(status == 0 || status == 3)
        << "status " << status << ": " << read_file(dir / "err");
    EXPECT_TRUE(fs::is_empty(here)) << "nothing is written in the current folder";
    if (!play.score_file.empty()) {
        const fs::path score = xdg / "gamepack" / play.score_file;
        EXPECT_NE(read_file(score).find(play.expected_in_score_file), std::string::npos)
            << score << " holds: " << read_file(score);
    }
    if (!play.expected_on_screen.empty()) {
        EXPECT_NE(read_file(dir / "dump.txt").find(play.expected_on_screen), std::string::npos)
            << read_file(dir / "dump.txt");
    }
}

// The width and height a PNG file's header gives, or 0 0.
std::pair<int, int> png_size(const fs::path& file) {
    const std::string s = read_file(file);
    if (s.size() < 24 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    const auto at = [&](size_t i) {
        return (static_cast<unsigned char>(s[i]) << 24) |
               (static_cast<unsigned char>(s[i + 1]) << 16) |
               (static_cast<unsigned char>(s[i + 2]) << 8) | static_cast<unsigned char>(s[i + 3]);
    };
    return {static_cast<int>(at(16)), static_cast<int>(at(20))};
}

// The value of a field of a control file as dpkg-deb --info shows it, or "".
std::string control_field(const std::string& info, const std::string& field) {
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(" " + field + ": ", 0) == 0) return line.substr(field.size() + 3);
    return "";
}

// The value of `key` in a desktop entry's text, or "".
std::string entry_value(const std::string& entry, const std::string& key) {
    std::istringstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// The pieces a tree rooted at `root` (a prefix: bin or games, share) holds for every
// program and game.
void check_tree(const fs::path& root, const std::string& bin) {
    for (const auto& program : kPrograms) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(fs::is_regular_file(root / bin / program));
        EXPECT_TRUE(fs::is_regular_file(root / "share/man/man6" / (program + ".6.gz")));
    }
    for (const auto& game : kGames) {
        SCOPED_TRACE(game);
        const std::string entry = read_file(root / "share/applications" / (game + ".desktop"));
        EXPECT_EQ(fs::path(entry_value(entry, "Exec")).filename(), game);
        EXPECT_EQ(entry_value(entry, "Icon"), game);
        for (const int size : kIconSizes) {
            const std::string sized = std::to_string(size) + "x" + std::to_string(size);
            EXPECT_EQ(png_size(root / "share/icons/hicolor" / sized / "apps" / (game + ".png")),
                      std::make_pair(size, size))
                << sized;
        }
        EXPECT_TRUE(fs::is_regular_file(root / "share/metainfo" /
                                        ("local.gamepack." + game + ".metainfo.xml")));
        std::string data = game;
        std::transform(data.begin(), data.end(), data.begin(), ::toupper);
        EXPECT_TRUE(fs::is_regular_file(root / "share/gamepack" / (data + ".DAT")));
    }
    EXPECT_FALSE(fs::exists(root / "share/applications/testcard.desktop"))
        << "the test card has no menu entry";
}

// Makes the Debian package from the build as it stands into `dir`, and gives its path.
fs::path make_package(const fs::path& dir) {
    const std::string log = (dir / "cpack.log").string();
    const int status = run(gamepack::testing::clean_env() + quote(GAMEPACK_CPACK) + " --config " +
                           quote((kBuild / "CPackConfig.cmake").string()) + " -B " +
                           quote(dir.string()) + " >" + quote(log) + " 2>&1");
    EXPECT_EQ(status, 0) << read_file(log);
    for (const auto& file : fs::directory_iterator(dir))
        if (file.path().extension() == ".deb") return file.path();
    ADD_FAILURE() << "no package in " << dir << ": " << read_file(log);
    return {};
}

TEST(InstalledTree, HoldsEveryPieceAndItsProgramsRunWhereverTheTreeIsMoved) {
    GAMEPACK_NEED_CLIENTS("cmake");
    TempDir tmp;
    const fs::path prefix = tmp.path / "prefix", moved = tmp.path / "moved";
    const std::string log = (tmp.path / "install.log").string();
    ASSERT_EQ(run(quote(GAMEPACK_CMAKE) + " --install " + quote(kBuild.string()) + " --prefix " +
                  quote(prefix.string()) + " >" + quote(log) + " 2>&1"),
              0)
        << read_file(log);
    check_tree(prefix, "bin");
    // The tree moved after it was installed: its programs look beside themselves, and
    // a program started by its name, through PATH, does the same.
    fs::rename(prefix, moved);
    for (const auto& play : plays())
        check_play(play, play.program, tmp.path / "run",
                   (moved / "bin").string() + ":/usr/bin:/bin");

    // Its data file gone, a game finds no other copy (not the build's): its failure
    // path, status 2.
    fs::remove(moved / "share/gamepack/ROLLGRID.DAT");
    fs::create_directories(tmp.path / "empty");
    EXPECT_EQ(run("cd " + quote((tmp.path / "empty").string()) + " && " +
                  gamepack::testing::clean_env({{"GAMEPACK_VIDEO", "headless"},
                                                {"GAMEPACK_TAIL", "1"},
                                                {"XDG_DATA_HOME", (tmp.path / "xdg").string()}}) +
                  quote((moved / "bin/rollgrid").string()) + " >/dev/null 2>&1"),
              2);
}

TEST(DebianPackage, DependsOnWhatTheProgramsLinkAndRunsUnpackedAnywhere) {
    GAMEPACK_NEED_CLIENTS("dpkg-deb", "dpkg-shlibdeps", "objdump");
    TempDir tmp;
    const fs::path deb = make_package(tmp.path);
    ASSERT_FALSE(deb.empty());
    const std::string info = output_of("dpkg-deb --info " + quote(deb.string()));
    const std::string depends = control_field(info, "Depends");
    EXPECT_NE(info.find("Package: gamepack"), std::string::npos) << info;
    EXPECT_NE(info.find("Section: games"), std::string::npos) << info;
    EXPECT_NE(info.find("Description: four classic console games"), std::string::npos) << info;
    const fs::path unpacked = tmp.path / "unpacked";
    ASSERT_EQ(run("dpkg-deb -x " + quote(deb.string()) + " " + quote(unpacked.string())), 0);
    // Every shared library a program needs comes from a package it depends on (the
    // package dpkg -S names for the file the loader finds).
    std::set<std::string> paths, owners;
    for (const auto& program : kPrograms) {
        const std::string file = quote((unpacked / "usr/games" / program).string());
        const std::string found = output_of("ldd " + file);
        for (const auto& line : gamepack::real_clients::lines_of(output_of("objdump -p " + file))) {
            const auto fields = words(line);
            if (fields.size() != 2 || fields[0] != "NEEDED") continue;
            // "NAME => PATH (ADDRESS)"; the dynamic loader, which a program needs where its
            // C++ run-time library is linked in, is "PATH (ADDRESS)".
            const size_t at = found.find(fields[1] + " => ");
            if (at != std::string::npos) {
                paths.insert(words(found.substr(at + fields[1].size() + 4))[0]);
                continue;
            }
            const size_t loader = found.find("/" + fields[1] + " (");
            ASSERT_NE(loader, std::string::npos) << program << " needs " << fields[1];
            const size_t from = found.find_last_of(" \t\n", loader);
            paths.insert(found.substr(from + 1, loader + fields[1].size() + 1 - from - 1));
        }
    }
    for (const auto& path : paths) {
        const std::string owner =
            output_of("{ dpkg -S " + quote(path) + " || dpkg -S \"$(realpath " + quote(path) +
                      ")\"; } 2>/dev/null | head -n 1 | cut -d: -f1");
        ASSERT_FALSE(words(owner).empty()) << path;
        owners.insert(words(owner)[0]);
    }
    EXPECT_FALSE(owners.empty());
    std::set<std::string> dependencies;
    std::istringstream list(depends);
    for (std::string item; std::getline(list, item, ',');)
        if (!words(item).empty()) dependencies.insert(words(item)[0]);
    for (const auto& owner : owners)
        EXPECT_TRUE(dependencies.count(owner)) << owner << " is not among: " << depends;
    for (const char* library : {"libsdl2-2.0-0", "libncursesw6", "libpng16-16"})
        EXPECT_TRUE(dependencies.count(library)) << depends;

    const std::string contents = output_of("dpkg-deb -c " + quote(deb.string()));
    EXPECT_NE(contents.find("./usr/share/doc/gamepack/copyright"), std::string::npos) << contents;
    EXPECT_NE(contents.find("./usr/share/doc/gamepack/changelog.gz"), std::string::npos);
    check_tree(unpacked / "usr", "games");
    for (const auto& entry : fs::directory_iterator(unpacked / "usr/share/applications"))
        EXPECT_EQ(entry_value(read_file(entry.path()), "Exec"),
                  "/usr/games/" + entry.path().stem().string());
    for (const auto& play : plays())
        check_play(play, quote((unpacked / "usr/games" / play.program).string()), tmp.path / "run");
}

TEST(DebianPackage, DebiansCheckersAcceptItsPackageEntriesMetainfoAndManualPages) {
    GAMEPACK_NEED_CLIENTS("dpkg-deb", "dpkg-shlibdeps", "lintian", "desktop-file-validate",
                          "appstreamcli", "man");
    TempDir tmp;
    const fs::path deb = make_package(tmp.path);
    ASSERT_FALSE(deb.empty());
    // Errors only: warnings and notes are lintian's advice.
    const std::string lintian = output_of("lintian " + quote(deb.string()) + " 2>&1");
    for (const auto& line : gamepack::real_clients::lines_of(lintian))
        EXPECT_NE(line.rfind("E: ", 0), 0u) << lintian;

    const fs::path unpacked = tmp.path / "unpacked";
    ASSERT_EQ(run("dpkg-deb -x " + quote(deb.string()) + " " + quote(unpacked.string())), 0);
    for (const auto& entry : fs::directory_iterator(unpacked / "usr/share/applications")) {
        const std::string out =
            output_of("desktop-file-validate " + quote(entry.path().string()) + " 2>&1; echo $?");
        EXPECT_EQ(out, "0\n") << entry.path();
    }
    for (const auto& meta : fs::directory_iterator(unpacked / "usr/share/metainfo"))
        EXPECT_EQ(run("appstreamcli validate --no-net " + quote(meta.path().string()) +
                      " >/dev/null 2>&1"),
                  0)
            << output_of("appstreamcli validate --no-net " + quote(meta.path().string()) + " 2>&1");
    int pages = 0;
    for (const auto& page : fs::directory_iterator(unpacked / "usr/share/man/man6")) {
        ++pages;
        const std::string command = "MANWIDTH=80 man --warnings -l " + quote(page.path().string());
        EXPECT_EQ(output_of(command + " 2>&1 >/dev/null"), "") << page.path();
        const std::string text = output_of(command + " 2>/dev/null");
        for (const std::string section : {"NAME", "SYNOPSIS", "KEYS", "ENVIRONMENT"})
            EXPECT_NE(text.find("\n" + section + "\n"), std::string::npos)
                << page.path() << " has no " << section;
    }
    EXPECT_EQ(pages, static_cast<int>(kPrograms.size()));
}

}  // namespace
