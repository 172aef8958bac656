// The window front end on a real X server (Xvfb), with keys from xdotool.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

#ifdef GAMEPACK_HAVE_SDL
#include <SDL.h>

#include "console/audio/session_bus.h"
#include "console/sdl/display_connection.h"
#endif

#include "console/audio/audio.h"
#include "console/sound_timeline.h"
#include "console/view/view.h"
#include "real_clients.h"
#include "support/close_window.h"
#include "support/program_run.h"
#include "support/test_machine.h"
#include "window.h"

namespace gamepack::real_clients {
namespace {

// How far a screenshot scaled back to 640x350 is from the harness's picture: the
// share of pixels more than 64 levels off on some channel, and the mean difference.
struct Likeness {
    double far_off_share = 1, mean_levels = 255;
};
Likeness likeness(const Picture& want, const Picture& got) {
    long far_off = 0;
    double total = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(want.at(x, y, c) - got.at(x, y, c));
                worst = std::max(worst, d);
                total += d;
            }
            if (worst > 64) ++far_off;
        }
    constexpr double kPixels = 640.0 * 350.0;
    return {far_off / kPixels, total / (kPixels * 3)};
}

// The channel values in which a 640x350 picture differs from the one wanted, leaving
// out the pixels `skip` names.
long differing_values(const Picture& want, const Picture& got,
                      const std::function<bool(int, int)>& skip = nullptr) {
    long differ = 0;
    for (int y = 0; y < 350; ++y)
        for (int px = 0; px < 640; ++px) {
            if (skip && skip(px, y)) continue;
            for (int c = 0; c < 3; ++c) differ += want.at(px, y, c) != got.at(px, y, c);
        }
    return differ;
}

// The window shows the picture of the harness on its 4:3 area: scaled back to 640x350
// it matches the harness's PNG of the same keys: at the first size on a 2000x1200
// desktop (1280x960: columns doubled exactly, rows doubled and then filtered), resized
// to 1300x1000 (the same area, in the middle) and to 900x675 (filtered both ways).
// The filters blend pixels at the edges of glyph strokes; allowed:
// at most 2 % of the pixels more than 64 levels off on some channel, and a mean
// difference of at most 6 levels.
TEST(WindowOnXvfb, ScreenshotScaledBackMatchesTheHarnessPicture) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "xwd", "convert");
    TempDir dir;
    const fs::path want_png = dir.path / "want.png";
    harness_dump("testcard", "\"a\" <F1> <C-End> <F2>", dir.path, "", want_png);
    const auto want = read_picture(want_png);
    ASSERT_TRUE(want.has_value());
    ASSERT_EQ(want->width, 640);
    ASSERT_EQ(want->height, 350);

    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    auto card = x.start(dir.path, window_env(dir.path) + quote(program("testcard").string()));
    const std::string wid = focused_window(x, "testcard");
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
    EXPECT_NE(x.output("xdotool getwindowgeometry " + wid).find("1280x960"), std::string::npos)
        << "the first size on a 2000x1200 desktop; window " << wid << " on " << x.display() << ": "
        << x.output("xdotool getwindowgeometry " + wid + " 2>&1") << "; windows: "
        << x.output("xdotool search --name testcard 2>&1; xwininfo -root -tree 2>&1 | head -30");
    x.run("xdotool key a F1 ctrl+End F2");

    struct Size {
        int w, h;
        std::string crop;  // the 4:3 area, where it does not fill the window
    };
    for (const Size& size :
         {Size{1280, 960, ""}, Size{1300, 1000, "1280x960+10+20"}, Size{900, 675, ""}}) {
        const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(name);
        x.run("xdotool windowmove " + wid + " 0 0 windowsize " + wid + " " +
              std::to_string(size.w) + " " + std::to_string(size.h));
        EXPECT_TRUE(wait_for(
            [&] {
                return x.output("xdotool getwindowgeometry " + wid).find(name) != std::string::npos;
            },
            30));
        // The window shows the keys' picture once it has read them and redrawn.
        Likeness l;
        wait_for(
            [&] {
                const auto got = window_shot(x, wid, dir.path, 640, 350, size.crop);
                if (got) l = likeness(*want, *got);
                return l.far_off_share <= 0.02 && l.mean_levels <= 6.0;
            },
            30);
        EXPECT_LE(l.far_off_share, 0.02);
        EXPECT_LE(l.mean_levels, 6.0);
        std::printf("%s: %.2f %% of pixels far off, mean difference %.2f levels\n", name.c_str(),
                    100 * l.far_off_share, l.mean_levels);
    }
    x.run("xdotool key Escape");
    EXPECT_EQ(card->wait(60), 0);
}

// Keys from the X server reach the program as the harness's keys do: after each key,
// F12 saves the picture (exactly what the harness draws), and it equals the harness's
// PNG after the same keys. The shift-state figure is compared where Shift or Ctrl is
// held down through the picture (the window shows the real modifiers, the harness the
// ones its keys carry), and left out elsewhere. The
// keyboard is French, so characters and Ctrl+letters come by the layout (é and A are
// keys of their own there; A sits where Q is on an American keyboard), and a dead key
// or a compose sequence makes its one character (the window opens the input method
// after its first picture).
TEST(WindowOnXvfb, KeysAndF12ScreenshotsMatchTheHarness) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "setxkbmap", "convert");
    struct Press {
        std::string xdotool;  // the command after "xdotool"
        std::string script;
        // A modifier held down through the press and its picture (released after it):
        // then the shift state shown is the harness's too.
        std::string held = "";
    };
    const std::vector<Press> presses = {
        {"key KP_Up", "<Up>"},  // the keypad with Num Lock off
        {"key Home", "<Home>"},
        {"key Next", "<PgDn>"},
        {"key Tab", "<S-Tab>", "Shift_L"},
        {"key End", "<C-End>", "Control_L"},
        {"key Delete", "<C-Del>", "Control_L"},
        {"key a", "<C-A>", "Control_L"},
        {"key Insert", "<Ins>"},  // from here the window's state has Insert on
        {"key Delete", "<Del>"},
        {"key F10", "<F10>"},
        {"key BackSpace", "<BS>"},
        {"key eacute", "\"é\""},             // text input: the character of the layout's key
        {"key dead_circumflex e", "\"ê\""},  // the layout's dead key
        {"key Multi_key a e", "\"æ\""},      // a compose sequence
        {"key Num_Lock KP_7 Num_Lock", "\"7\""},
        {"key Return", "<Enter>"},  // the graphics page
    };
    TempDir dir;
    std::vector<Picture> want;
    std::string script;
    for (size_t i = 0; i < presses.size(); ++i) {
        script += presses[i].script + " ";
        const fs::path png = dir.path / ("want" + std::to_string(i) + ".png");
        harness_dump("testcard", script, dir.path, "", png);
        const auto picture = read_picture(png);
        ASSERT_TRUE(picture.has_value()) << script;
        want.push_back(*picture);
    }

    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    // The Menu key composes: with a key of its own for Multi_key, xdotool does not map
    // one in for the sequence, a change of the keyboard map the window could take in
    // only after the keys that follow it.
    ASSERT_EQ(x.run("setxkbmap fr -option compose:menu"), 0);
    auto card = x.start(dir.path, window_env(dir.path) + quote(program("testcard").string()));
    const std::string wid = focused_window(x, "testcard");
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");

    script.clear();
    for (size_t i = 0; i < presses.size(); ++i) {
        script += presses[i].script + " ";
        SCOPED_TRACE("after " + script);
        const Press& press = presses[i];
        x.run("xdotool " + (press.held.empty() ? "" : "keydown " + press.held + " ") +
              press.xdotool);
        const bool whole = !press.held.empty();
        // Columns 54-57 of row 21 (row 23 on the graphics page) hold the shift state.
        constexpr int kShiftLeft = 53 * 8, kShiftRight = 57 * 8;
        const int shift_top = (i + 1 == presses.size() ? 22 : 20) * 14;
        long differ = -1;
        bool saved_one = false;
        // F12 until the picture it saves shows the key taken (the program may not have
        // read it yet), or the limit.
        wait_for(
            [&] {
                const auto got = f12_picture(x, dir.path / "gamepack", "testcard");
                if (!got) return false;
                saved_one = true;
                if (got->width != 640 || got->height != 350) return false;
                differ = differing_values(want[i], *got, [&](int px, int y) {
                    return !whole && y >= shift_top && y < shift_top + 14 && px >= kShiftLeft &&
                           px < kShiftRight;
                });
                return differ == 0;
            },
            30);
        if (whole) x.run("xdotool keyup " + press.held);
        ASSERT_TRUE(saved_one) << "F12 saved no picture";
        EXPECT_EQ(differ, 0);
    }
    x.run("xdotool key Escape");
    EXPECT_EQ(card->wait(60), 0);
}

// The window redraws only what changed: after a run of small changes (the key line's
// text, rings of a few pixels on the graphics page, each its own frame), F12 saves the
// harness's picture of the same keys, the window matches it as the screenshots above
// do, and the window's pixels equal those of a whole redraw (a resize away and back),
// with SDL's software renderer (this X server's default) and with OpenGL.
TEST(WindowOnXvfb, PartialRedrawsLeaveThePictureOfAWholeOne) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "xwd", "convert");
    TempDir dir;
    const fs::path want_png = dir.path / "want.png";
    harness_dump("testcard", "\"a\" <Enter> \"d\" \"d\" \"x\" \"d\" \"d\" \"d\"", dir.path, "",
                 want_png);
    const auto want = read_picture(want_png);
    ASSERT_TRUE(want.has_value());

    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    for (const std::string renderer : {"", "SDL_RENDER_DRIVER=opengl "}) {
        SCOPED_TRACE(renderer.empty() ? "default renderer" : renderer);
        auto card = x.start(dir.path,
                            window_env(dir.path) + renderer + quote(program("testcard").string()));
        const std::string wid = focused_window(x, "testcard");
        ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
        x.run("xdotool windowmove " + wid + " 0 0");
        // A tenth of a second apart, so that each key is shown in a frame of its own.
        x.run("xdotool key --delay 100 a Return d d x d d d");
        long differ = -1;
        wait_for(
            [&] {
                const auto got = f12_picture(x, dir.path / "gamepack", "testcard");
                if (!got || got->width != 640 || got->height != 350) return false;
                differ = differing_values(*want, *got);
                return differ == 0;
            },
            30);
        EXPECT_EQ(differ, 0) << "F12";
        // The last frame is shown once the program has taken the keys; then the window
        // stays as it is.
        std::optional<Picture> partial;
        wait_for(
            [&] {
                partial = window_shot(x, wid, dir.path);
                const auto scaled_back = window_shot(x, wid, dir.path, 640, 350);
                if (!partial || !scaled_back) return false;
                const Likeness l = likeness(*want, *scaled_back);
                return l.far_off_share <= 0.02 && l.mean_levels <= 6.0;
            },
            30);
        ASSERT_TRUE(partial.has_value());
        const auto again = window_shot(x, wid, dir.path);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(again->rgb == partial->rgb) << "the window changed after its last frame";
        const Likeness l = likeness(*want, *window_shot(x, wid, dir.path, 640, 350));
        EXPECT_LE(l.far_off_share, 0.02);
        EXPECT_LE(l.mean_levels, 6.0);

        const std::string size =
            std::to_string(partial->width) + "x" + std::to_string(partial->height);
        x.run("xdotool windowsize " + wid + " 900 675");
        EXPECT_TRUE(wait_for(
            [&] {
                return x.output("xdotool getwindowgeometry " + wid).find("900x675") !=
                       std::string::npos;
            },
            30));
        x.run("xdotool windowsize " + wid + " " + std::to_string(partial->width) + " " +
              std::to_string(partial->height));
        long differing = -1;
        wait_for(
            [&] {
                if (x.output("xdotool getwindowgeometry " + wid).find(size) == std::string::npos)
                    return false;
                const auto whole = window_shot(x, wid, dir.path);
                if (!whole || whole->width != partial->width || whole->height != partial->height)
                    return false;
                differing = 0;
                for (size_t i = 0; i < whole->rgb.size(); ++i)
                    differing += whole->rgb[i] != partial->rgb[i];
                return differing == 0;
            },
            30);
        EXPECT_EQ(differing, 0) << "channels of " << size << " differ from a whole redraw";
        x.run("xdotool key Escape");
        EXPECT_EQ(card->wait(60), 0);
    }
}

// Without a graphics card the window's pixels are the view's scaling of the program's
// picture exactly, and the text cursor's blink changes them only within its cell: the
// picture comes back whole where the cursor was. Ecorama's first prompt (40 columns)
// blinks its cursor at row 20, column 38.
TEST(WindowOnXvfb, TheCursorBlinksOverTheExactPicture) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "xwd", "convert");
    if (!fs::exists(program("ecorama"))) GTEST_SKIP() << "ecorama is not built";
    TempDir dir;
    const fs::path want_png = dir.path / "want.png";
    const std::string dump = harness_dump("ecorama", "wait 12", dir.path, "", want_png);
    ASSERT_NE(dump.find("cursor 20 38 visible"), std::string::npos) << dump;
    const auto want = read_picture(want_png);
    ASSERT_TRUE(want.has_value());
    std::vector<Rgb> picture(static_cast<size_t>(640) * 350);
    for (int y = 0; y < 350; ++y)
        for (int px = 0; px < 640; ++px)
            picture[static_cast<size_t>(y) * 640 + px] =
                Rgb{want->at(px, y, 0), want->at(px, y, 1), want->at(px, y, 2)};

    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    auto game = x.start(dir.path, window_env(dir.path) + quote(program("ecorama").string()));
    const std::string wid = focused_window(x, "ecorama");
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
    const auto first = window_shot(x, wid, dir.path);
    ASSERT_TRUE(first.has_value());
    const int w = first->width, h = first->height;
    const view::Scaler scaler = view::Scaler::of(view::fit(w, h));
    std::vector<uint32_t> scaled(static_cast<size_t>(w) * h);
    view::scale(picture, scaler, Box{0, 0, w, h}, view::Packing{}, scaled.data(), w);
    // The cursor's cell in window pixels, with the pixel around it that scaling blends.
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    view::to_window(scaler.layout, 37 * 16, 19 * 14, cx0, cy0);
    view::to_window(scaler.layout, 38 * 16, 20 * 14, cx1, cy1);
    // Channels differing from the scaled picture, outside the cursor's cell and within.
    const auto differing = [&](const Picture& got, long& outside, long& inside) {
        outside = inside = 0;
        if (got.width != w || got.height != h) {
            outside = 1;
            return;
        }
        for (int y = 0; y < h; ++y)
            for (int px = 0; px < w; ++px) {
                const uint32_t v = scaled[static_cast<size_t>(y) * w + px];
                const int c[3] = {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
                                  static_cast<int>(v & 255)};
                const bool in = px >= cx0 - 1 && px <= cx1 && y >= cy0 - 1 && y <= cy1;
                for (int k = 0; k < 3; ++k)
                    if (got.at(px, y, k) != c[k]) ++(in ? inside : outside);
            }
    };
    // Once the program shows its prompt, the blink comes and goes over it a few times.
    long outside = -1, inside = -1;
    ASSERT_TRUE(wait_for(
        [&] {
            const auto got = window_shot(x, wid, dir.path);
            if (got) differing(*got, outside, inside);
            return outside == 0 && inside == 0;
        },
        60))
        << outside << " channels off outside the cursor's cell, " << inside << " within";
    bool shown = false, gone_again = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!gone_again && std::chrono::steady_clock::now() < end) {
        const auto got = window_shot(x, wid, dir.path);
        ASSERT_TRUE(got.has_value());
        differing(*got, outside, inside);
        EXPECT_EQ(outside, 0) << "channels off outside the cursor's cell";
        if (inside != 0) shown = true;
        gone_again = shown && inside == 0;
    }
    EXPECT_TRUE(shown) << "the cursor never showed";
    EXPECT_TRUE(gone_again) << "the picture never came back whole where the cursor was";
    game->signal(SIGTERM);
    EXPECT_EQ(game->wait(60), 0);
}

// The mouse driver keeps the pointer inside the range the program set, whichever path
// the hand takes into the machine: the test machine's, the harness's and the window's.
// The test card keeps it one cell inside the screen's edges (8-631 by 14-335).
TEST(MouseClamp, EveryPathStopsThePointerAtTheProgramsRange) {
    {
        testing::TestMachine t;
        t.pc.mouse().installed = true;
        t.pc.mouse().buttons = 3;
        int16_t ax = 7, bx = 0, cx = 8, dx = 631;
        t.pc.mouse_call(ax, bx, cx, dx);
        ax = 8, cx = 14, dx = 335;
        t.pc.mouse_call(ax, bx, cx, dx);
        t.mouse(0, 0, 1, 0.1);
        t.pc.wait_s(0.2);
        ax = 3;
        t.pc.mouse_call(ax, bx, cx, dx);
        EXPECT_EQ(std::make_tuple(bx, cx, dx), std::make_tuple(1, 8, 14)) << "test machine";
    }
    TempDir dir;
    const fs::path want_png = dir.path / "want.png";
    const std::string dump =
        harness_dump("testcard", "wait 0.5 \"p\" mouse 0 0 1", dir.path, "", want_png);
    EXPECT_NE(dump.find("Mouse: x 8, y 14, buttons 1 "), std::string::npos) << "harness\n" << dump;
    const auto want = read_picture(want_png);
    ASSERT_TRUE(want.has_value());

    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "convert");
    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    auto card = x.start(dir.path, window_env(dir.path) + quote(program("testcard").string()));
    const std::string wid = focused_window(x, "testcard");
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
    x.run("xdotool key p");
    // The window's top left corner is the picture's; the pointer stops a cell inside.
    x.run("xdotool mousemove --window " + wid + " 0 0 mousedown 1");
    long differ = -1;
    wait_for(
        [&] {
            const auto got = f12_picture(x, dir.path / "gamepack", "testcard");
            if (!got || got->width != 640 || got->height != 350) return false;
            differ = differing_values(*want, *got);
            return differ == 0;
        },
        30);
    EXPECT_EQ(differ, 0) << "window";
    x.run("xdotool mouseup 1 key Escape");
    EXPECT_EQ(card->wait(60), 0);
}

// The strongest line of sox's spectrum and the length of the part that sounds, in a
// raw stream of the audio device (signed 16-bit mono at 44,100 Hz).
struct Tone {
    double freq_hz = 0, length_s = 0;
};
Tone tone_in(const fs::path& raw) {
    const std::string format = "-t raw -r " + std::to_string(AudioOut::kRate) +
                               " -e signed -b 16 -c " + std::to_string(AudioOut::kChannels);
    const std::string sounding = "sox " + format + " " + quote(raw.string()) +
                                 " -n silence 1 0.01 1% reverse silence 1 0.01 1% reverse stat";
    Tone t;
    double best = -1;
    for (const auto& line : lines_of(output_of(sounding + " -freq 2>&1"))) {
        std::istringstream fields(line);
        double hz = 0, amplitude = 0;
        std::string rest;
        if (!(fields >> hz >> amplitude) || (fields >> rest)) continue;
        if (amplitude > best) best = amplitude, t.freq_hz = hz;
    }
    const std::string stat = output_of(sounding + " 2>&1");
    if (const auto at = stat.find("Length (seconds):"); at != std::string::npos)
        t.length_s = std::stod(stat.substr(at + 17));
    return t;
}

// SDL's disk driver stands for the sound card: after M the stream holds testcard's
// 440 Hz tone ("T120 L4" is half a second, of which "MN" sounds 7/8), from the window
// and from the terminal alike.
TEST(AudioDevice, TheMKeySounds440HzInTheWindowAndInTheTerminal) {
    GAMEPACK_NEED_FRONT_ENDS("sdl", "terminal");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "sox", "tmux");
    TempDir dir;
    const fs::path window_raw = dir.path / "window.raw", terminal_raw = dir.path / "terminal.raw";
    // The device writes the stream as it plays; the program ends once the whole tone
    // (or, failing that, what the time limit let through) is in it.
    auto tone_written = [](const fs::path& raw) {
        return wait_for([&] { return tone_in(raw).length_s >= 0.4375 - 0.01; }, 30);
    };
    {
        XServer x(dir.path);
        ASSERT_TRUE(x.ok()) << x.why_not();
        auto card = x.start(dir.path, "GAMEPACK_VIDEO=sdl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                                          quote(window_raw.string()) +
                                          " XDG_DATA_HOME=" + quote(dir.path.string()) + " " +
                                          quote(program("testcard").string()));
        const std::string wid = focused_window(x, "testcard");
        ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
        x.run("xdotool key m");
        tone_written(window_raw);
        x.run("xdotool key Escape");
        EXPECT_EQ(card->wait(60), 0);
    }
    {
        Tmux t("env LANG=C.UTF-8 GAMEPACK_VIDEO=terminal SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
               quote(terminal_raw.string()) + " XDG_DATA_HOME=" + quote(dir.path.string()) + " " +
               quote(program("testcard").string()));
        ASSERT_TRUE(wait_for([&] { return t.row(0).find("TESTCARD") != std::string::npos; }, 30));
        t.keys({"m"});
        tone_written(terminal_raw);
        t.keys({"Escape"});
        EXPECT_TRUE(wait_for([&] { return t.dead(); }, 30));
    }
    for (const fs::path& raw : {window_raw, terminal_raw}) {
        SCOPED_TRACE(raw.filename().string());
        ASSERT_TRUE(fs::exists(raw));
        ASSERT_GT(fs::file_size(raw),
                  static_cast<uintmax_t>(AudioOut::kRate));  // over half a second
        const Tone t = tone_in(raw);
        EXPECT_NEAR(t.freq_hz, 440.0, 440.0 * 0.01);
        EXPECT_NEAR(t.length_s, 0.4375, 0.01);
    }
}

// The window's sound device opens only once the first picture is out, a while after a
// program queued its first tone (every game starts its title tune at once): the tone
// still sounds whole, from its start, on SDL's disk driver standing for the sound card.
TEST(AudioDevice, AToneQueuedBeforeTheDeviceOpensSoundsFromItsStart) {
#ifdef GAMEPACK_HAVE_SDL
    GAMEPACK_NEED_CLIENTS("sox");
    TempDir dir;
    const fs::path raw = dir.path / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    const auto zero = std::chrono::steady_clock::now();
    const auto machine_us = [&] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - zero)
            .count();
    };
    SoundTimeline timeline;
    Speaker speaker;
    speaker.begin(0);
    timeline.append(0, 440.0, 437'500);
    // The first picture a tenth of a second later: no device before it, the tone kept.
    while (machine_us() < 100'000) {
        speaker.keep_up(timeline, machine_us(), false);
        sleep_s(0.005);
    }
    EXPECT_FALSE(speaker.playing());
    EXPECT_LE(speaker.needed_from_us(machine_us()), 0);
    speaker.keep_up(timeline, machine_us(), true);
    ASSERT_TRUE(speaker.playing()) << "the disk driver opens no device";
    wait_for(
        [&] {
            speaker.keep_up(timeline, machine_us(), true);
            return tone_in(raw).length_s >= 0.4375 - 0.01;
        },
        10);
    speaker.close();
    const Tone t = tone_in(raw);
    EXPECT_NEAR(t.freq_hz, 440.0, 440.0 * 0.01);
    EXPECT_NEAR(t.length_s, 0.4375, 0.01);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
#else
    GTEST_SKIP() << front_ends_missing({"sdl"});
#endif
}

// The window reaches its display once: it keeps the connections SDL's X11 driver opens
// for it (two), and none is opened and closed before them, as a probe of the display
// would be. On a display that no graphics card draws (this X server offers no direct
// rendering), it makes no OpenGL context to find that out: no OpenGL library is loaded;
// nor where the user names SDL's software renderer.
TEST(WindowOnXvfb, ReachesTheDisplayOnceAndLoadsNoOpenGLWhereNoCardDraws) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool");
    TempDir dir;
    XServer x(dir.path, "1280x1024x24", "-audit 2");  // connections and disconnections logged
    ASSERT_TRUE(x.ok()) << x.why_not();
    for (const std::string renderer : {"", "SDL_RENDER_DRIVER=software "}) {
        SCOPED_TRACE(renderer.empty() ? "default renderer" : renderer);
        auto card = x.start(dir.path,
                            window_env(dir.path) + renderer + quote(program("testcard").string()));
        const std::string wid = focused_window(x, "testcard");
        ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
        const std::string maps = read_file("/proc/" + std::to_string(card->pid()) + "/maps");
        ASSERT_FALSE(maps.empty());
        for (const char* library : {"libGL.so", "libGLX", "libEGL", "_dri.so"})
            EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";

        // "client N connected from local host ( uid=U gid=G pid=P )", "client N
        // disconnected"; a client's number is used again once it has gone.
        const std::string ours = "pid=" + std::to_string(card->pid()) + " ";
        std::set<std::string> clients;
        int opened = 0, closed = 0;
        for (const std::string& line : lines_of(x.log())) {
            const auto at = line.find("client ");
            if (at == std::string::npos) continue;
            std::istringstream words(line.substr(at + 7));
            std::string number, what;
            words >> number >> what;
            if (what == "connected" && line.find(ours) != std::string::npos) {
                clients.insert(number);
                ++opened;
            } else if (what == "disconnected" && clients.erase(number) > 0) {
                ++closed;
            }
        }
        EXPECT_GE(opened, 1) << x.log();
        EXPECT_LE(opened, 2) << x.log();
        EXPECT_EQ(closed, 0) << x.log();
        x.run("xdotool key Escape");
        EXPECT_EQ(card->wait(60), 0);
    }
}

// SDL's video start, while the window holds it to, asks the display SDL opens for the
// atoms that it and the window ask for one by one, all at once as the display opens; a
// video start not held to does not.
TEST(WindowOnXvfb, SdlsVideoStartHasItsAtomsAskedAhead) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth");
#ifdef GAMEPACK_HAVE_SDL
    TempDir dir;
    XServer x(dir.path, "640x480x24");
    ASSERT_TRUE(x.ok()) << x.why_not();
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("XAUTHORITY", x.authority().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    no_session_bus_autolaunch();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        {
            std::optional<AtomsAskedAhead> ahead(std::in_place);
            if (!held) ahead.reset();  // over before the video starts
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        if (held)
            EXPECT_GE(AtomsAskedAhead::asked(), 40u);
        else
            EXPECT_EQ(AtomsAskedAhead::asked(), 0u);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
#endif
}

// How the window ends. On a failure path it keeps the report on screen (the harness's
// picture of the same run) until a key or the close button, with status 2 and the
// report on standard error. The close button (WM_DELETE_WINDOW, as a window manager
// sends it) and SIGTERM end a program that runs through its normal end, status 0.
TEST(WindowOnXvfb, FailureKeepsThePictureUntilAKeyOrCloseAndCloseEndsNormally) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "xwd", "convert");
    if (!fs::exists(program("rollgrid"))) GTEST_SKIP() << "rollgrid is not built";
    TempDir dir;
    const fs::path want_png = dir.path / "want.png";
    // No data file anywhere: GAMEPACK_DATA_DIR names the empty folder of the run.
    const std::string no_data = "GAMEPACK_DATA_DIR=. ";
    harness_dump("rollgrid", "", dir.path, no_data, want_png);
    const auto want = read_picture(want_png);
    ASSERT_TRUE(want.has_value());

    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    struct Way {
        std::string name, program;
        bool failing;
        std::function<void(const std::string& wid, Child&)> end;
        int status;
    };
    const std::vector<Way> ways = {
        {"a key after the report", "rollgrid", true,
         [&](const std::string&, Child&) { x.run("xdotool key space"); }, 2},
        {"close after the report", "rollgrid", true,
         [&](const std::string& wid, Child&) {
             EXPECT_TRUE(send_close_request(x.display(), x.authority(), wid));
         },
         2},
        {"close", "testcard", false,
         [&](const std::string& wid, Child&) {
             EXPECT_TRUE(send_close_request(x.display(), x.authority(), wid));
         },
         0},
        {"SIGTERM", "testcard", false, [](const std::string&, Child& c) { c.signal(SIGTERM); }, 0},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        fs::remove(dir.path / "err");
        auto child = x.start(dir.path, window_env(dir.path) + (w.failing ? no_data : "") +
                                           quote(program(w.program).string()));
        const std::string wid = focused_window(x, w.program);
        ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
        if (w.failing) {
            Likeness l;
            const bool shown = wait_for(
                [&] {
                    const auto got = window_shot(x, wid, dir.path, 640, 350);
                    if (got) l = likeness(*want, *got);
                    return l.far_off_share <= 0.02 && l.mean_levels <= 6.0;
                },
                30);
            EXPECT_TRUE(shown) << "the report's picture is not in the window: "
                               << 100 * l.far_off_share << " % of pixels far off";
            // The report has ended the program's own run; the window stays.
            EXPECT_FALSE(child->wait(1).has_value()) << "the window went before a key";
        }
        w.end(wid, *child);
        EXPECT_EQ(child->wait(60), w.status);
        if (w.failing) {
            EXPECT_NE(read_file(dir.path / "err").find("< ROLLGRID.DAT"), std::string::npos)
                << read_file(dir.path / "err");
        }
    }
}

// The display going away mid-game (the X server killed) ends the program with its own
// line and status 1, once it has written its outputs: the dump, and a recording closed
// so that its replay ends at the same event in the same way.
TEST(WindowOnXvfb, TheDisplayGoingAwayEndsTheProgramAfterItsOutputs) {
    GAMEPACK_NEED_FRONT_ENDS("sdl");
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool");
    TempDir dir;
    XServer x(dir.path);
    ASSERT_TRUE(x.ok()) << x.why_not();
    auto card = x.start(dir.path, window_env(dir.path) +
                                      "GAMEPACK_RECORD=game.rec GAMEPACK_SCREEN=final.dump " +
                                      quote(program("testcard").string()));
    const std::string wid = focused_window(x, "testcard");
    ASSERT_FALSE(wid.empty()) << "no window: " << read_file(dir.path / "err");
    x.run("xdotool key a b c");
    // The recording shows a key as the program takes it.
    ASSERT_TRUE(wait_for(
        [&] { return read_file(dir.path / "game.rec").find("\nk 99 ") != std::string::npos; }, 30))
        << read_file(dir.path / "game.rec");
    ASSERT_TRUE(x.kill_server());
    EXPECT_EQ(card->wait(30), 1);
    const std::string message = "testcard: " + ProgramExit::display_lost().report + "\n";
    EXPECT_EQ(read_file(dir.path / "err"), message);
    const std::string dump = read_file(dir.path / "final.dump");
    EXPECT_NE(dump.find("Last key: character 99 'c'"), std::string::npos) << dump;

    const std::string recording = read_file(dir.path / "game.rec");
    const auto lines = lines_of(recording);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("q 1 ", 0), 0u) << lines.back();
    testing::ProgramRun replay("testcard", "display_gone");
    replay.write("game.rec", recording);
    EXPECT_EQ(replay.run({{"GAMEPACK_REPLAY", (replay.dir() / "game.rec").string()},
                          {"GAMEPACK_RECORD", (replay.dir() / "again.rec").string()}}),
              1);
    EXPECT_EQ(replay.stderr_text(), message);
    EXPECT_EQ(read_file(replay.dir() / "final.dump"), dump);
    const auto again = lines_of(replay.file("again.rec").value_or(""));
    EXPECT_EQ(std::vector<std::string>(again.begin() + 8, again.end()),
              std::vector<std::string>(lines.begin() + 8, lines.end()))
        << "the replay ends at the same event";
}

}  // namespace
}  // namespace gamepack::real_clients
