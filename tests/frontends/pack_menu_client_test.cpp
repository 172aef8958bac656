// The pack's menu in the window on a real X server (Xvfb, keys from xdotool) and in a
// real terminal (tmux): F11 shows it as the harness draws it, S 1 saves, closing the
// program in the middle of a game leaves the automatic save, and the next start
// offers that game and continues it.
#include <optional>

#include "console/colours.h"
#include "console/save_file.h"
#include "real_clients.h"
#include "support/close_window.h"
#include "window.h"

namespace gamepack::real_clients {
namespace {

// The testcard's screen after "a" and F1: the last key taken and the count of keys.
const std::string kKeys = "\"a\" <F1>";

// The channel values in which two 640x350 pictures differ, but for the shift-state
// figure on row 21 (the window shows the real modifiers, the harness those its keys
// carry).
long differing_values(const Picture& want, const Picture& got) {
    if (got.width != 640 || got.height != 350) return -1;
    long differ = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            if (y >= 20 * 14 && y < 21 * 14 && x >= 53 * 8 && x < 57 * 8) continue;
            for (int c = 0; c < 3; ++c) differ += want.at(x, y, c) != got.at(x, y, c);
        }
    return differ;
}

// The save in `path` when it is a whole save of `program` whose tape took the key
// `code` at some moment.
bool holds_key(const fs::path& path, const std::string& program, int code) {
    std::string error;
    const auto save = parse_save(read_file(path), error);
    return save && save->program == program &&
           ("\n" + save->tape).find("\nk " + std::to_string(code) + " ") != std::string::npos;
}

TEST(WindowOnXvfb, ThePacksMenuSavesAndTheClosedGameGoesOnAtTheNextStart) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "convert");
    TempDir dir;
    const auto harness_picture = [&](const std::string& script) {
        const fs::path png = dir.path / "want.png";
        harness_dump("testcard", script, dir.path, "GAMEPACK_TAIL=1", png);
        return read_picture(png);
    };
    const auto game = harness_picture(kKeys);
    const auto menu = harness_picture(kKeys + " <F11>");  // stopped with the menu open
    ASSERT_TRUE(game && menu);
    fs::remove_all(dir.path / "gamepack");
    const fs::path saves = dir.path / "gamepack/saves";

    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    const auto start = [&] {
        return x.start(dir.path, window_env(dir.path) + quote(program("testcard").string()));
    };
    // F12 until the picture it saves is `want`.
    const auto shows = [&](const Picture& want) {
        long differ = -1;
        wait_for(
            [&] {
                const auto got = f12_picture(x, dir.path / "gamepack", "testcard");
                differ = got ? differing_values(want, *got) : -1;
                return differ == 0;
            },
            30);
        return differ == 0;
    };

    auto card = start();
    std::string wid = focused_window(x, "testcard");
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
    x.run("xdotool key a F1");
    EXPECT_TRUE(shows(*game));
    x.run("xdotool key F11");
    EXPECT_TRUE(shows(*menu)) << "the menu as the harness draws it";
    // What the window shows, scaled back, is that picture too.
    long far_off = -1;
    wait_for(
        [&] {
            const auto got = window_shot(x, wid, dir.path, 640, 350);
            if (!got) return false;
            far_off = 0;
            for (int y = 0; y < 350; ++y)
                for (int px = 0; px < 640; ++px)
                    for (int c = 0; c < 3; ++c)
                        far_off += std::abs(got->at(px, y, c) - menu->at(px, y, c)) > 64;
            return far_off < 640 * 350 / 50;
        },
        30);
    EXPECT_LT(far_off, 640 * 350 / 50);

    x.run("xdotool key s 1");
    EXPECT_TRUE(wait_for([&] { return holds_key(saves / "testcard-1.sav", "testcard", 'a'); }, 30))
        << "slot 1";
    x.run("xdotool key Escape");
    EXPECT_TRUE(shows(*game)) << "Esc leaves the screen as it was";

    // Closed in the middle of the game: the automatic slot, and the status of a close.
    EXPECT_TRUE(send_close_request(x.display(), x.authority(), wid));
    EXPECT_EQ(card->wait(30), 0) << read_file(dir.path / "err");
    EXPECT_TRUE(holds_key(saves / "testcard-auto.sav", "testcard", 'a'));

    // The next start offers the last game first, chosen.
    card = start();
    wid = focused_window(x, "testcard");
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
    const Rgb chosen = ega_rgb(3), box = ega_rgb(1);
    const auto pixel_is = [](const Picture& p, int x_px, int y_px, Rgb c) {
        return p.at(x_px, y_px, 0) == c.r && p.at(x_px, y_px, 1) == c.g &&
               p.at(x_px, y_px, 2) == c.b;
    };
    bool offered = false;
    wait_for(
        [&] {
            const auto got = f12_picture(x, dir.path / "gamepack", "testcard");
            // The lowest pixel row of text rows 8 (chosen) and 9, inside the box.
            offered = got && pixel_is(*got, 22 * 8, 7 * 14 + 13, chosen) &&
                      pixel_is(*got, 22 * 8, 8 * 14 + 13, box);
            return offered;
        },
        30);
    EXPECT_TRUE(offered) << "the menu with the last game chosen";
    x.run("xdotool key Return");
    EXPECT_TRUE(shows(*game)) << "the last game continued";
    // Ended by itself: nothing is left to continue.
    x.run("xdotool key Escape");
    EXPECT_EQ(card->wait(30), 0) << read_file(dir.path / "err");
    EXPECT_FALSE(fs::exists(saves / "testcard-auto.sav"));
    EXPECT_TRUE(fs::exists(saves / "testcard-1.sav"));
}

TEST(TerminalInTmux, ThePacksMenuSavesAndTheClosedGameGoesOnAtTheNextStart) {
    GAMEPACK_NEED_FRONT_ENDS("terminal");
    GAMEPACK_NEED_CLIENTS("tmux");
    TempDir dir;
    const auto harness_rows = [&](const std::string& script) {
        int width = 80;
        return dump_rows(
            harness_dump("testcard", script, dir.path, "GAMEPACK_DISPLAY=cga GAMEPACK_TAIL=1"),
            width);
    };
    const auto game = harness_rows(kKeys);
    const auto menu = harness_rows(kKeys + " <F11>");
    const auto later = harness_rows(kKeys + " \"b\"");
    ASSERT_EQ(game.size(), 25u);
    ASSERT_EQ(menu.size(), 25u);
    ASSERT_EQ(later.size(), 25u);
    fs::remove_all(dir.path / "gamepack");
    const fs::path saves = dir.path / "gamepack/saves";

    const std::string command =
        "cd " + quote(dir.path.string()) +
        " && env LANG=C.UTF-8 GAMEPACK_VIDEO=terminal XDG_DATA_HOME=" + quote(dir.path.string()) +
        " " + quote(program("testcard").string()) + "; echo $? > status";
    const auto shows = [](const Tmux& t, const std::vector<std::string>& want) {
        return wait_for(
            [&] {
                const auto got = t.screen();
                if (got.size() < 25) return false;
                for (size_t row = 0; row < 25; ++row)
                    if (rtrim(got[row]) != rtrim(want[row])) return false;
                return true;
            },
            30);
    };
    const auto text_shows = [](const Tmux& t, const std::string& text) {
        return wait_for(
            [&] {
                for (const auto& row : t.screen())
                    if (row.find(text) != std::string::npos) return true;
                return false;
            },
            30);
    };
    {
        Tmux t(command);
        ASSERT_TRUE(wait_for([&] { return !rtrim(t.row(0)).empty(); }, 30)) << "nothing shown";
        t.keys({"a", "F1"});
        EXPECT_TRUE(shows(t, game));
        t.keys({"F11"});
        EXPECT_TRUE(shows(t, menu)) << "the menu as the harness's dump has it";
        t.keys({"S", "1"});
        EXPECT_TRUE(
            wait_for([&] { return holds_key(saves / "testcard-1.sav", "testcard", 'a'); }, 30));
        EXPECT_TRUE(text_shows(t, "Saved to slot 1."));
        for (const auto& row : t.screen())
            EXPECT_EQ(row.find("\xE2\x94\x8C"), std::string::npos) << "no picture's frame: " << row;
        t.keys({"Escape"});
        EXPECT_TRUE(shows(t, game)) << "Esc leaves the screen as it was";
        // Ctrl+P where the terminal keeps F11 for itself.
        t.keys({"C-p"});
        EXPECT_TRUE(shows(t, menu));
        t.keys({"Escape"});
        EXPECT_TRUE(shows(t, game));
        // Ctrl+C in the middle of the game: the automatic slot, and status 0.
        t.keys({"C-c"});
        const fs::path status = dir.path / "status";
        ASSERT_TRUE(wait_for([&] { return fs::exists(status) && fs::file_size(status) > 0; }, 30));
        EXPECT_EQ(first_line(read_file(status)), "0");
        EXPECT_TRUE(holds_key(saves / "testcard-auto.sav", "testcard", 'a'));
    }
    {
        Tmux t(command);
        EXPECT_TRUE(text_shows(t, "Continue your last game"));
        EXPECT_TRUE(text_shows(t, "F11 or Esc: a new game"));
        t.keys({"Enter"});
        EXPECT_TRUE(shows(t, game)) << "the last game continued";
        // A hang-up (the terminal's server gone) saves the game in play too.
        t.keys({"b"});
        EXPECT_TRUE(shows(t, later));
        t.tmux("kill-server");
    }
    EXPECT_TRUE(
        wait_for([&] { return holds_key(saves / "testcard-auto.sav", "testcard", 'b'); }, 30))
        << "the game in play at the hang-up";
}

// A start that fails (Rollgrid without its data file) keeps the game there was to
// continue: only a program that ended by itself after the offer leaves nothing.
TEST(TerminalInTmux, AProgramThatFailsAtItsStartKeepsTheLastGame) {
    GAMEPACK_NEED_FRONT_ENDS("terminal");
    GAMEPACK_NEED_CLIENTS("tmux");
    TempDir dir;
    harness_dump("rollgrid", "wait 6 \"n\" wait 1 <Space> wait 1 save last.sav", dir.path);
    const fs::path last = dir.path / "gamepack/saves/rollgrid-auto.sav";
    fs::create_directories(last.parent_path());
    fs::copy_file(dir.path / "last.sav", last);
    fs::create_directory(dir.path / "nothing");
    Tmux t("cd " + quote(dir.path.string()) +
           " && env LANG=C.UTF-8 GAMEPACK_VIDEO=terminal GAMEPACK_DATA_DIR=nothing XDG_DATA_HOME=" +
           quote(dir.path.string()) + " " + quote(program("rollgrid").string()) +
           " 2> err; echo $? > status");
    const fs::path status = dir.path / "status";
    ASSERT_TRUE(wait_for([&] { return fs::exists(status) && fs::file_size(status) > 0; }, 30));
    EXPECT_EQ(first_line(read_file(status)), "2") << read_file(dir.path / "err");
    EXPECT_TRUE(holds_key(last, "rollgrid", ' '));
}

}  // namespace
}  // namespace gamepack::real_clients
