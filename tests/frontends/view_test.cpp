// Where the window and the page put the picture and the cursor (the view, in every
// build), how the window knows a graphics card, and how the terminal shows colours
// (each where its front end is built).
#include "console/view/view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#ifdef GAMEPACK_HAVE_SDL
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/sdl/graphics_card.h"
#include "console/sdl/input_method.h"
#endif
#ifdef GAMEPACK_HAVE_TERMINAL
#include "console/terminal/terminal_colours.h"
#endif

namespace gamepack {
namespace {

#ifdef GAMEPACK_HAVE_SDL
namespace fs = std::filesystem;
#endif

TEST(WindowLayout, FourThreeAreaSnapsToWholeMultiplesWhenLittleIsLost) {
    struct Case {
        int out_w, out_h;
        view::Layout want;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480, 1, 1}},       {1280, 960, {0, 0, 1280, 960, 2, 2}},
        {1300, 1000, {10, 20, 1280, 960, 2, 2}},   // snapped: 20 columns lost
        {800, 600, {0, 0, 800, 600, 1, 1}},        // not snapped: 160 columns would be lost
        {1920, 1080, {240, 0, 1440, 1080, 2, 3}},  // the height decides
        {300, 200, {17, 0, 266, 199, 1, 1}},       // smaller than the picture
    };
    for (const Case& c : cases) {
        const view::Layout l = view::fit(c.out_w, c.out_h);
        SCOPED_TRACE(testing::Message() << c.out_w << "x" << c.out_h);
        EXPECT_EQ(l.x, c.want.x);
        EXPECT_EQ(l.y, c.want.y);
        EXPECT_EQ(l.w, c.want.w);
        EXPECT_EQ(l.h, c.want.h);
        EXPECT_EQ(l.scale_x, c.want.scale_x);
        EXPECT_EQ(l.scale_y, c.want.scale_y);
    }
}

TEST(WindowLayout, FirstSizeIsTheLargestMultipleThatFitsComfortably) {
    struct Case {
        int desk_w, desk_h, w, h;
    };
    const Case cases[] = {
        {1280, 1024, 640, 480},
        {1920, 1080, 1280, 960},
        {3840, 2160, 2560, 1920},
        {700, 500, 600, 450},  // not even 640x480 fits
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        view::first_window_size(c.desk_w, c.desk_h, w, h);
        EXPECT_EQ(w, c.w) << c.desk_w << "x" << c.desk_h;
        EXPECT_EQ(h, c.h) << c.desk_w << "x" << c.desk_h;
    }
}

TEST(WindowLayout, PointerMapsIntoThePictureAndClampsOutsideIt) {
    const view::Layout l = view::fit(1920, 1080);  // 1440x1080 at x 240
    int px = -1, py = -1;
    view::to_picture(l, 240, 0, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    view::to_picture(l, 240 + 1439, 1079, px, py);
    EXPECT_EQ(px, 639);
    EXPECT_EQ(py, 349);
    view::to_picture(l, 10, 5000, px, py);  // in the black side bar, below the window
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 349);
    view::to_picture(l, 240 + 720, 540, px, py);  // the middle
    EXPECT_EQ(px, 320);
    EXPECT_EQ(py, 175);
    // Every picture point survives a round trip through the window.
    for (int x : {0, 1, 319, 638, 639})
        for (int y : {0, 1, 174, 348, 349}) {
            int wx = 0, wy = 0;
            view::to_window(l, x, y, wx, wy);
            view::to_picture(l, wx, wy, px, py);
            EXPECT_EQ(px, x);
            EXPECT_EQ(py, y);
        }
}

TEST(WindowCursor, ScanLinesOfTheEightLineCellScaleToFourteenRows) {
    struct Case {
        int start, stop;
        bool shown;
        int first, last;
    };
    const Case cases[] = {
        {5, 7, true, 8, 13},  // half block of the prompts
        {1, 7, true, 1, 13},  // full block of overwrite mode
        {0, 7, true, 0, 13},  {7, 7, true, 12, 13},
        {6, 5, false, 0, 0},  {8, 9, false, 0, 0},  // a start past the cell hides it
        {3, 30, true, 5, 13},
    };
    for (const Case& c : cases) {
        const auto rows = view::cursor_rows(c.start, c.stop);
        ASSERT_EQ(rows.has_value(), c.shown) << c.start << ".." << c.stop;
        if (!rows) continue;
        EXPECT_EQ(rows->first, c.first) << c.start << ".." << c.stop;
        EXPECT_EQ(rows->last, c.last) << c.start << ".." << c.stop;
    }
}
// The window scales the picture itself, each pixel from the picture alone: a change of
// the picture alters only window pixels of the window box it names, and scaling that
// box again turns the frame before into the frame after, at every kind of size.
TEST(WindowScaler, AChangeAltersOnlyItsWindowBoxAndRedrawingThatGivesTheWholeFrame) {
    std::vector<Rgb> picture(static_cast<size_t>(view::kPictureWidth) * view::kPictureHeight);
    uint32_t seed = 1;
    const auto random_colour = [&] {
        seed = seed * 1103515245 + 12345;
        return Rgb{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                   static_cast<uint8_t>(seed >> 8)};
    };
    for (Rgb& p : picture) p = random_colour();
    const view::Packing packing;
    for (const auto& [w, h] :
         {std::pair{640, 480}, {1280, 960}, {900, 675}, {1300, 1000}, {1920, 1080}, {300, 200}}) {
        const view::Scaler scaler = view::Scaler::of(view::fit(w, h));
        const Box window{0, 0, w, h};
        std::vector<uint32_t> before(static_cast<size_t>(w) * h), after(before.size());
        view::scale(picture, scaler, window, packing, before.data(), w);
        for (const Box& change : {Box{0, 0, 1, 1}, Box{300, 100, 331, 122}, Box{639, 349, 640, 350},
                                  Box{5, 200, 6, 350}}) {
            SCOPED_TRACE(testing::Message()
                         << w << "x" << h << ", a change at " << change.left << "," << change.top);
            std::vector<Rgb> changed = picture;
            for (int y = change.top; y < change.bottom; ++y)
                for (int x = change.left; x < change.right; ++x)
                    changed[static_cast<size_t>(y) * view::kPictureWidth + x] = random_colour();
            view::scale(changed, scaler, window, packing, after.data(), w);
            const Box box = scaler.window_box(change);
            long outside = 0, inside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t i = static_cast<size_t>(y) * w + x;
                    if (before[i] == after[i]) continue;
                    ++(box.contains(x, y) ? inside : outside);
                }
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 0);
            std::vector<uint32_t> redrawn = before;
            view::scale(changed, scaler, box, packing,
                        &redrawn[static_cast<size_t>(box.top) * w + box.left], w);
            EXPECT_TRUE(redrawn == after);
        }
    }
}

// Each window pixel of the 4:3 area is its column's blend of two picture columns in each
// of its row's two picture rows, and then the row's blend of those two, colour by colour
// rounded to the nearest; the bars are black. Whatever the window's byte order.
TEST(WindowScaler, EachPixelBlendsItsFourPicturePixelsByTheirWeights) {
    std::vector<Rgb> picture(static_cast<size_t>(view::kPictureWidth) * view::kPictureHeight);
    uint32_t seed = 7;
    for (Rgb& p : picture) {
        seed = seed * 1103515245 + 12345;
        p = Rgb{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                static_cast<uint8_t>(seed >> 8)};
    }
    const auto mix = [](int a, int b, int weight) {
        return (a * (256 - weight) + b * weight + 128) >> 8;
    };
    for (const view::Packing& packing : {view::Packing{}, view::Packing{0, 8, 16, 0}}) {
        for (const auto& [w, h] : {std::pair{640, 480}, {900, 675}, {1300, 1000}, {300, 200}}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << ", red at bit " << packing.r_shift);
            const view::Scaler scaler = view::Scaler::of(view::fit(w, h));
            const view::Layout& l = scaler.layout;
            std::vector<uint32_t> frame(static_cast<size_t>(w) * h);
            view::scale(picture, scaler, Box{0, 0, w, h}, packing, frame.data(), w);
            long wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t want = packing.pack(0, 0, 0);
                    if (x >= l.x && x < l.x + l.w && y >= l.y && y < l.y + l.h) {
                        const view::Blend& bx = scaler.columns[static_cast<size_t>(x - l.x)];
                        const view::Blend& by = scaler.rows[static_cast<size_t>(y - l.y)];
                        const auto at = [&](int row, int column) {
                            return picture[static_cast<size_t>(row) * view::kPictureWidth + column];
                        };
                        int c[3];
                        for (int k = 0; k < 3; ++k) {
                            const auto channel = [&](int row, int column) {
                                const Rgb p = at(row, column);
                                return k == 0 ? p.r : k == 1 ? p.g : p.b;
                            };
                            const int upper = mix(channel(by.first, bx.first),
                                                  channel(by.first, bx.second), bx.weight);
                            const int lower = mix(channel(by.second, bx.first),
                                                  channel(by.second, bx.second), bx.weight);
                            c[k] = mix(upper, lower, by.weight);
                        }
                        want = packing.pack(c[0], c[1], c[2]);
                    }
                    wrong += frame[static_cast<size_t>(y) * w + x] != want;
                }
            EXPECT_EQ(wrong, 0) << "pixels off";
        }
    }
}

// A box of the window that reaches into the black bars beside or below the 4:3 area (or
// lies in them) is drawn as the whole frame draws it, and nothing past the box is
// written: the pixels are handed out by the renderer for that box alone.
TEST(WindowScaler, ABoxInTheBarsBesideThePictureIsDrawnWithinItself) {
    std::vector<Rgb> picture(static_cast<size_t>(view::kPictureWidth) * view::kPictureHeight,
                             Rgb{0x55, 0xaa, 0xff});
    const view::Packing packing;
    constexpr uint32_t kGuard = 0x12345678;
    for (const auto& [w, h] : {std::pair{1920, 1080}, {1300, 1000}}) {
        const view::Scaler scaler = view::Scaler::of(view::fit(w, h));
        const view::Layout& l = scaler.layout;
        std::vector<uint32_t> whole(static_cast<size_t>(w) * h);
        view::scale(picture, scaler, Box{0, 0, w, h}, packing, whole.data(), w);
        for (const Box& box :
             {Box{0, 0, 1, 1}, Box{l.x - 3, l.y, l.x + 3, l.y + 2},
              Box{l.x + l.w - 2, l.y + 5, w, l.y + 9}, Box{l.x + 10, l.y + l.h - 1, l.x + 12, h}}) {
            if (box.empty()) continue;
            SCOPED_TRACE(testing::Message()
                         << w << "x" << h << ", a box at " << box.left << "," << box.top);
            const int bw = box.right - box.left, bh = box.bottom - box.top;
            std::vector<uint32_t> part(static_cast<size_t>(bw) * bh + 8, kGuard);
            view::scale(picture, scaler, box, packing, part.data(), bw);
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x)
                    ASSERT_EQ(part[static_cast<size_t>(y) * bw + x],
                              whole[static_cast<size_t>(box.top + y) * w + box.left + x]);
            for (size_t i = static_cast<size_t>(bw) * bh; i < part.size(); ++i)
                ASSERT_EQ(part[i], kGuard) << "written past the box";
        }
    }
}

#ifdef GAMEPACK_HAVE_SDL
// A graphics card is one the kernel gives a render node for, or NVIDIA's own device; a
// display adapter without rendering (a card node alone) is none.
TEST(WindowRenderer, AGraphicsCardIsARenderNodeOrNvidiasDevice) {
    const fs::path dev = fs::temp_directory_path() / ("gamepack_dev_" + std::to_string(getpid()));
    const struct {
        std::vector<std::string> nodes;
        bool card;
    } cases[] = {
        {{}, false},
        {{"dri/card0"}, false},
        {{"dri/card0", "dri/renderD128"}, true},
        {{"nvidiactl", "nvidia0"}, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(dev);
        fs::create_directories(dev);
        std::string names;
        for (const std::string& node : c.nodes) {
            fs::create_directories((dev / node).parent_path());
            std::ofstream(dev / node).put('\0');
            names += node + " ";
        }
        EXPECT_EQ(graphics_card_present(dev), c.card) << names;
    }
    fs::remove_all(dev);
}

// The window opens the input method itself exactly where SDL would open the X
// library's own (whose compose table takes long to read), with the modifiers SDL would
// set; an input method server the user names is left to SDL.
TEST(WindowInputMethod, TakenFromSdlOnlyWhereItWouldBeTheXLibrarysOwn) {
    const struct {
        const char* xmodifiers;
        bool built_in;
        std::string modifiers;
    } cases[] = {
        {nullptr, true, ""},
        {"", true, ""},
        {"@im=none", true, ""},
        {"@im=local", true, ""},
        {"@im=ibus", true, "@im=none"},  // SDL reaches IBus and Fcitx over D-Bus
        {"@im=fcitx", true, "@im=none"},
        {"@im=uim", false, ""},
        {"@im=kinput2@other=1", false, ""},
        {"@other=1", true, ""},
    };
    for (const auto& c : cases) {
        const InputMethodChoice got = sdl_input_method(c.xmodifiers);
        EXPECT_EQ(got.built_in, c.built_in) << (c.xmodifiers ? c.xmodifiers : "unset");
        EXPECT_EQ(got.modifiers, c.modifiers) << (c.xmodifiers ? c.xmodifiers : "unset");
    }
}
#endif  // GAMEPACK_HAVE_SDL

#ifdef GAMEPACK_HAVE_TERMINAL
TEST(TerminalColours, EightColoursFitEveryPairInSixtyThreeAndBoldGivesTheBrightHalf) {
    const TerminalColours t(8, 64);
    EXPECT_TRUE(t.needs_white_on_black_default());
    std::set<int> used;
    for (int fg = 0; fg < 8; ++fg)
        for (int bg = 0; bg < 8; ++bg) {
            const auto l = t.look(fg, bg);
            EXPECT_FALSE(l.bold);
            EXPECT_GE(l.pair, 0);
            EXPECT_LE(l.pair, 63);
            EXPECT_TRUE(used.insert(l.pair).second) << "pair " << l.pair << " used twice";
            EXPECT_EQ(t.look(fg + 8, bg).pair, l.pair);
            EXPECT_TRUE(t.look(fg + 8, bg).bold);
        }
    EXPECT_EQ(t.look(7, 0).pair, 0);
    EXPECT_EQ(t.pairs().size(), 63u);
    // Pairs carry the terminal's colour numbers: CGA blue (1) is its 4, brown (6) its 3.
    for (const auto& p : t.pairs())
        if (p.pair == t.look(6, 1).pair) {
            EXPECT_EQ(p.fg, 3);
            EXPECT_EQ(p.bg, 4);
        }
}

TEST(TerminalColours, SixteenColoursUseTheBrightColoursThemselves) {
    const TerminalColours t(256, 65536);
    EXPECT_FALSE(t.needs_white_on_black_default());
    const auto yellow_on_cyan = t.look(14, 3);
    EXPECT_FALSE(yellow_on_cyan.bold);
    bool found = false;
    for (const auto& p : t.pairs())
        if (p.pair == yellow_on_cyan.pair) {
            found = true;
            EXPECT_EQ(p.fg, 3 + 8);
            EXPECT_EQ(p.bg, 6);
        }
    EXPECT_TRUE(found);
    EXPECT_NE(t.look(7, 12).pair, t.look(7, 4).pair) << "a bright background shows where it can";
    // With fewer pairs the background stays in the dark half.
    const TerminalColours t128(16, 256);
    EXPECT_EQ(t128.look(7, 12).pair, t128.look(7, 4).pair);
}

TEST(TerminalColours, WithoutColourBrightIsBoldAndDarkOnLightIsReversed) {
    const TerminalColours t(0, 0);
    EXPECT_TRUE(t.pairs().empty());
    EXPECT_TRUE(t.look(15, 0).bold);
    EXPECT_FALSE(t.look(7, 0).reverse);
    EXPECT_TRUE(t.look(0, 3).reverse);
}
#endif  // GAMEPACK_HAVE_TERMINAL

}  // namespace
}  // namespace gamepack
