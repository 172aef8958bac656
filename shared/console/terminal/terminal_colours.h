#pragma once
// How the 16 foreground and 8 background colours of a text cell are shown on a
// terminal: as colour pairs of the terminal's own colour numbers, with bold for the
// bright half where the terminal has only 8 colours, and bold and reverse video where
// it has none.
#include <vector>

namespace gamepack {

class TerminalColours {
  public:
    // `colours` and `pairs`: what the terminal offers (0 and 0 without colour).
    TerminalColours(int colours, int pairs);

    struct Look {
        int pair = 0;
        bool bold = false;
        bool reverse = false;
    };
    // fg 0-15; bg 0-15 (above 7 the bright background where the terminal has one).
    Look look(int fg, int bg) const;

    struct Pair {
        int pair, fg, bg;  // terminal colour numbers
    };
    // The pairs to define before drawing.
    const std::vector<Pair>& pairs() const { return pairs_; }
    // With 8 colours every one of the 64 pairs is needed, so pair 0 (the terminal's
    // default colours) must be set to white on black.
    bool needs_white_on_black_default() const { return mode_ == Mode::k8; }
    // Whether a blank looks the same whatever its foreground (not so where reverse
    // video stands for colours).
    bool blanks_show_no_foreground() const { return mode_ != Mode::kNone; }

  private:
    enum class Mode { kNone, k8, k16, k16Bright };
    static int terminal_colour(int cga) { return kOrder[cga & 7]; }
    static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // CGA order to the terminal's

    Mode mode_;
    std::vector<Pair> pairs_;
};

}  // namespace gamepack
