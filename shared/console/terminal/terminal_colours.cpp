/*
 * Picks the richest of four colour schemes the terminal's counts allow, once, in the constructor,
 * and lists the pairs that scheme needs. look() numbers pairs with the formulas the list was built
 * from, so the two must change together.
 */
#include "console/terminal/terminal_colours.h"

namespace gamepack {

TerminalColours::TerminalColours(int colours, int pairs) {
    // Pair 0 is not used by the 16-colour schemes, hence 257 = 16 x 16 + 1 here and 129 = 16 x 8 +
    // 1 below.
    if (colours >= 16 && pairs >= 257) {
        mode_ = Mode::k16Bright;
    } else if (colours >= 16 && pairs >= 129) {
        mode_ = Mode::k16;
    } else if (colours >= 8 && pairs >= 64) {
        mode_ = Mode::k8;
    } else {
        mode_ = Mode::kNone;
    }
    switch (mode_) {
        case Mode::k16Bright:
            for (int fg = 0; fg < 16; ++fg)
                for (int bg = 0; bg < 16; ++bg)
                    pairs_.push_back({1 + fg * 16 + bg, terminal_colour(fg) + (fg & 8),
                                      terminal_colour(bg) + (bg & 8)});
            break;
        case Mode::k16:
            for (int fg = 0; fg < 16; ++fg)
                for (int bg = 0; bg < 8; ++bg)
                    pairs_.push_back(
                        {1 + fg * 8 + bg, terminal_colour(fg) + (fg & 8), terminal_colour(bg)});
            break;
        case Mode::k8:
            for (int fg = 0; fg < 8; ++fg)
                for (int bg = 0; bg < 8; ++bg) {
                    const Look l = look(fg, bg);
                    if (l.pair != 0)
                        pairs_.push_back({l.pair, terminal_colour(fg), terminal_colour(bg)});
                }
            break;
        case Mode::kNone:
            break;
    }
}

TerminalColours::Look TerminalColours::look(int fg, int bg) const {
    fg &= 15;
    bg &= 15;
    Look l;
    switch (mode_) {
        case Mode::k16Bright:
            l.pair = 1 + fg * 16 + bg;
            break;
        case Mode::k16:
            l.pair = 1 + fg * 8 + (bg & 7);
            break;
        case Mode::k8: {
            // Pair 0 stands for white on black, which leaves 63 pairs for the rest.
            const int index = (fg & 7) * 8 + (bg & 7);
            constexpr int kWhiteOnBlack = 7 * 8 + 0;
            // Index 55 gives pair 56, 56 gives 0 and 57 stays 57, so the numbers run to 63 without
            // a gap.
            l.pair = index == kWhiteOnBlack ? 0 : index < kWhiteOnBlack ? index + 1 : index;
            l.bold = fg >= 8;
            break;
        }
        case Mode::kNone:
            l.bold = fg >= 8;
            // Only black on a colour is reversed: fg 0 on bg 7 is, fg 7 on bg 1 is not.
            l.reverse = (bg & 7) != 0 && (fg & 7) == 0;
            break;
    }
    return l;
}

}  // namespace gamepack
