// The window front end on a real X server (Xvfb), with keys from xdotool.
#include <algorithm>
#include <cmath>

#include "console/sdl/audio.h"
#include "real_clients.h"

namespace gamepack::real_clients {
namespace {

// Runs `body` (shell commands) under a fresh X server in `dir`. The body finds the
// program's window in $wid once `start_window` has run. Returns the script's status.
int under_x(const fs::path& dir, const std::string& body) {
    const fs::path script = dir / "x.sh";
    std::ofstream(script)
        << "set -u\ncd " << quote(dir.string()) << "\n"
        << "start_window() {  # NAME COMMAND...: starts it, waits for its window\n"
        << "  name=$1; shift\n"
        << "  \"$@\" 2> err & pid=$!\n"
        << "  wid=$(xdotool search --sync --name \"^$name\\$\" | head -n 1)\n"
        << "  xdotool windowfocus --sync \"$wid\"\n"
        << "  sleep 0.5\n"
        << "}\n"
        << body << "\n";
    return run("timeout 120 xvfb-run -a -s '-screen 0 2000x1200x24' sh " + quote(script.string()) +
               " > " + quote((dir / "x.out").string()) + " 2>&1");
}

std::string window_env(const fs::path& dir) {
    return "env GAMEPACK_VIDEO=sdl SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + quote(dir.string()) +
           " ";
}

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

// The window shows the picture of the harness on its 4:3 area: scaled back to 640x350
// it matches the harness's PNG of the same keys: at the first size on a 2000x1200
// desktop (1280x960: columns doubled exactly, rows doubled and then filtered), resized
// to 1300x1000 (the same area, in the middle) and to 900x675 (filtered both ways).
// The filters blend pixels at the edges of glyph strokes; allowed:
// at most 2 % of the pixels more than 64 levels off on some channel, and a mean
// difference of at most 6 levels.
TEST(WindowOnXvfb, ScreenshotScaledBackMatchesTheHarnessPicture) {
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "xwd", "convert");
    TempDir dir;
    const fs::path want_png = dir.path / "want.png";
    harness_dump("testcard", "\"a\" <F1> <C-End> <F2>", dir.path, "", want_png);

    const int status = under_x(
        dir.path, "start_window testcard " + window_env(dir.path) +
                      quote(program("testcard").string()) + "\n" +
                      "xdotool key a F1 ctrl+End F2\nsleep 0.5\n"
                      "xdotool getwindowgeometry \"$wid\" > geometry\n"
                      "xwd -id \"$wid\" -silent > shot.xwd\n"
                      "xdotool windowmove \"$wid\" 0 0 windowsize \"$wid\" 1300 1000\nsleep 0.8\n"
                      "xdotool getwindowgeometry \"$wid\" > big_geometry\n"
                      "xwd -id \"$wid\" -silent > big.xwd\n"
                      "xdotool windowsize \"$wid\" 900 675\nsleep 0.8\n"
                      "xwd -id \"$wid\" -silent > odd.xwd\n"
                      "xdotool key Escape\nwait $pid\necho $? > status\n");
    ASSERT_EQ(status, 0) << read_file(dir.path / "x.out");
    EXPECT_EQ(read_file(dir.path / "status"), "0\n");
    EXPECT_NE(read_file(dir.path / "geometry").find("1280x960"), std::string::npos)
        << "the first size on a 2000x1200 desktop: " << read_file(dir.path / "geometry");
    EXPECT_NE(read_file(dir.path / "big_geometry").find("1300x1000"), std::string::npos)
        << read_file(dir.path / "big_geometry");

    const auto want = read_picture(want_png);
    ASSERT_TRUE(want.has_value());
    ASSERT_EQ(want->width, 640);
    ASSERT_EQ(want->height, 350);
    struct Shot {
        std::string file, crop;
    };
    for (const Shot& shot :
         {Shot{"shot.xwd", ""}, Shot{"big.xwd", "1280x960+10+20"}, Shot{"odd.xwd", ""}}) {
        SCOPED_TRACE(shot.file);
        const auto got = read_picture(dir.path / shot.file, 640, 350, shot.crop);
        ASSERT_TRUE(got.has_value());
        const Likeness l = likeness(*want, *got);
        EXPECT_LE(l.far_off_share, 0.02);
        EXPECT_LE(l.mean_levels, 6.0);
        std::printf("%s: %.2f %% of pixels far off, mean difference %.2f levels\n",
                    shot.file.c_str(), 100 * l.far_off_share, l.mean_levels);
    }
}

// Keys from the X server reach the program as the harness's keys do: after each key,
// F12 saves the picture (exactly what the harness draws), and it equals the harness's
// PNG after the same keys. The shift-state figure is left out of the comparison:
// the window reads the real modifiers, the harness the ones its keys carry.
TEST(WindowOnXvfb, KeysAndF12ScreenshotsMatchTheHarness) {
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "convert");
    struct Press {
        std::string xdotool;  // the command after "xdotool"
        std::string script;
    };
    const std::vector<Press> presses = {
        {"key KP_Up", "<Up>"},  // the keypad with Num Lock off
        {"key Home", "<Home>"},
        {"key Next", "<PgDn>"},
        {"key Insert", "<Ins>"},
        {"key Delete", "<Del>"},
        {"key F10", "<F10>"},
        {"key shift+Tab", "<S-Tab>"},
        {"key ctrl+End", "<C-End>"},
        {"key ctrl+Delete", "<C-Del>"},
        {"key ctrl+a", "<C-A>"},
        {"key BackSpace", "<BS>"},
        {"type é", "\"é\""},  // text input: the character, whatever the layout
        {"key Num_Lock KP_7 Num_Lock", "\"7\""},
        {"key Return", "<Enter>"},  // the graphics page
    };
    TempDir dir;
    std::string body = "start_window testcard " + window_env(dir.path) +
                       quote(program("testcard").string()) + "\n";
    for (size_t i = 0; i < presses.size(); ++i)
        body += "xdotool " + presses[i].xdotool + "\nsleep 0.3\nxdotool key F12\nsleep 0.3\n" +
                "for f in \"$XDG_DATA_HOME\"/gamepack/testcard-*.png; do [ -e \"$f\" ] && mv "
                "\"$f\" shot" +
                std::to_string(i) + ".png; done\n";
    body += "xdotool key Escape\nwait $pid\necho $? > status\n";
    const int status =
        under_x(dir.path, "export XDG_DATA_HOME=" + quote(dir.path.string()) + "\n" + body);
    ASSERT_EQ(status, 0) << read_file(dir.path / "x.out");
    EXPECT_EQ(read_file(dir.path / "status"), "0\n");

    std::string script;
    for (size_t i = 0; i < presses.size(); ++i) {
        script += presses[i].script + " ";
        SCOPED_TRACE("after " + script);
        const fs::path want_png = dir.path / ("want" + std::to_string(i) + ".png");
        harness_dump("testcard", script, dir.path, "", want_png);
        const auto want = read_picture(want_png);
        const auto got = read_picture(dir.path / ("shot" + std::to_string(i) + ".png"));
        ASSERT_TRUE(want.has_value());
        ASSERT_TRUE(got.has_value()) << "F12 saved no picture";
        ASSERT_EQ(got->width, 640);
        ASSERT_EQ(got->height, 350);
        // Columns 54-57 of row 21 (row 23 on the graphics page) hold the shift state.
        constexpr int kShiftLeft = 53 * 8, kShiftRight = 57 * 8;
        const int shift_top = (i + 1 == presses.size() ? 22 : 20) * 14;
        long differ = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                if (y >= shift_top && y < shift_top + 14 && x >= kShiftLeft && x < kShiftRight)
                    continue;
                for (int c = 0; c < 3; ++c) differ += want->at(x, y, c) != got->at(x, y, c);
            }
        EXPECT_EQ(differ, 0);
    }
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
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool", "sox", "tmux");
    TempDir dir;
    const fs::path window_raw = dir.path / "window.raw", terminal_raw = dir.path / "terminal.raw";
    const int status = under_x(
        dir.path,
        "start_window testcard env GAMEPACK_VIDEO=sdl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
            quote(window_raw.string()) + " " + quote(program("testcard").string()) +
            "\nxdotool key m\nsleep 1.2\nxdotool key Escape\nwait $pid\necho $? > status\n");
    ASSERT_EQ(status, 0) << read_file(dir.path / "x.out");
    EXPECT_EQ(read_file(dir.path / "status"), "0\n");
    {
        Tmux t("env LANG=C.UTF-8 GAMEPACK_VIDEO=terminal SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
               quote(terminal_raw.string()) + " " + quote(program("testcard").string()));
        ASSERT_TRUE(wait_for([&] { return t.row(0).find("TESTCARD") != std::string::npos; }, 10));
        t.keys({"m"});
        sleep_s(1.2);
        t.keys({"Escape"});
        wait_for([&] { return t.dead(); }, 5);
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

// How the window ends: on a failure path it keeps the report on screen until a key
// (status 2, the report on standard error); SIGTERM, as the desktop's close does,
// ends the program through the normal path.
TEST(WindowOnXvfb, FailureKeepsThePictureUntilAKeyAndCloseEndsNormally) {
    GAMEPACK_NEED_CLIENTS("xvfb-run", "xauth", "xdotool");
    if (!fs::exists(program("rollgrid"))) GTEST_SKIP() << "rollgrid is not built";
    TempDir dir;
    const int status =
        under_x(dir.path, "start_window rollgrid " + window_env(dir.path) + "GAMEPACK_DATA_DIR=. " +
                              quote(program("rollgrid").string()) +
                              "\nsleep 1\nkill -0 $pid && echo yes > alive_before_key\n"
                              "xdotool key space\nwait $pid\necho $? > status\nmv err failure_err\n"
                              "start_window testcard " +
                              window_env(dir.path) + quote(program("testcard").string()) +
                              "\nkill -TERM $pid\nwait $pid\necho $? > close_status\n");
    ASSERT_EQ(status, 0) << read_file(dir.path / "x.out");
    EXPECT_EQ(read_file(dir.path / "alive_before_key"), "yes\n");
    EXPECT_EQ(read_file(dir.path / "status"), "2\n");
    EXPECT_NE(read_file(dir.path / "failure_err").find("< ROLLGRID.DAT"), std::string::npos)
        << read_file(dir.path / "failure_err");
    EXPECT_EQ(read_file(dir.path / "close_status"), "0\n");
}

}  // namespace
}  // namespace gamepack::real_clients
