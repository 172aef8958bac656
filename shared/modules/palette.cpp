// Palettes and the display kind: the built-in palettes, palette files the player
// names, and what kind of display the program runs on.
#include <algorithm>

#include "library.h"
#include "modules/basic.h"
#include "modules/palette_file.h"

namespace gamepack {

namespace {

// Fills the sixteen colour registers and finds out what the display can do. SETPALETTE takes its
// colours from one of these tables, from a file named at a prompt, or from the palette as passed,
// then programs the display. Typed text goes from read_line through palette_names to a file read
// and read_palette_numbers; a failed read is reported in shared.ERRMSG and leaves the display
// alone. VIDEOKIND uses the same register call as a probe, fed from shared.PALETTE16.
constexpr std::array<std::array<int16_t, 16>, 4> kBuiltIn{{
    {0, 1, 2, 3, 4, 5, 20, 7, 56, 9, 18, 27, 36, 45, 54, 63},
    {0, 2, 1, 5, 11, 4, 20, 7, 56, 18, 25, 45, 36, 38, 54, 63},
    {0, 56, 24, 48, 35, 4, 20, 7, 2, 18, 25, 45, 36, 38, 54, 63},
    {0, 1, 2, 3, 4, 8, 20, 7, 56, 9, 18, 27, 36, 38, 54, 63},
}};

const std::string kNotFound = "< Palette file not found! >";
const std::string kNotSupported = "< Palette not supported! >";

bool is_separator(char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A whole token as a number: an optional sign, digits with an optional point and
// exponent, nothing else.
bool token_number(std::string_view token, double& out) {
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    bool digits = false;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, digits = true;
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, digits = true;
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, "." and "+" do not.
    if (!digits) return false;
    if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        bool exp_digits = false;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, exp_digits = true;
        if (!exp_digits) return false;
    }
    // Leftover text fails the whole token, so 12X is refused rather than read as 12.
    if (i != token.size()) return false;
    out = basic::val(token);
    return true;
}

}  // namespace

PaletteNames palette_names(std::string_view typed) {
    PaletteNames names;
    const std::string text(typed);
    if (!text.empty() && (basic::val(text) > 0 || text == "0")) {
        names.picture = "PICT00.GRH";
        // The first character typed replaces the second 0: 3 gives PICT03.GRH, and 12 gives
        // PICT01.GRH.
        names.picture[5] = text[0];
    } else {
        names.picture = text;
        if (names.picture.find('.') == std::string::npos) names.picture += ".GRH";
    }
    const size_t dot = names.picture.find('.');
    const std::string palette = names.picture.substr(0, dot + 1) + "PAL";
    // A:CASTLE gives A:CASTLE.PAL, whose colon leaves names.palette empty; SETPALETTE then reports
    // it as not found without trying to read a file.
    const bool outside = palette.find_first_of("/\\:") != std::string::npos ||
                         palette.rfind("..", 0) == 0 || palette.find('\0') != std::string::npos;
    if (!outside) names.palette = palette;
    return names;
}

int read_palette_numbers(std::string_view text, std::array<int16_t, 17>& palette) {
    int entry = 0, set = 0;
    size_t i = 0;
    while (entry < 16) {
        while (i < text.size() && is_separator(text[i])) ++i;
        if (i >= text.size()) break;
        const size_t start = i;
        while (i < text.size() && !is_separator(text[i])) ++i;
        double value = 0;
        if (token_number(text.substr(start, i - start), value)) {
            palette[entry] = basic::to16(basic::round_even(value));
            ++set;
        }
        // A bad token still uses up its entry, so later numbers keep their places: 1,X,3 sets
        // entries 0 and 2 and returns 2. A run of separators counts as one, so 1,,3 fills entries
        // 0 and 1.
        ++entry;
    }
    return set;
}

// Mode 0 asks, 1 to 4 copy a built-in table, and any other mode programs the palette as passed.
// Entry 16 is not written here.
void Library::SETPALETTE(int16_t& mode, std::array<int16_t, 17>& palette, int16_t& row,
                         int16_t& column) {
    shared.ERRMSG.clear();
    if (mode == 0) {
        float blank_scheme = 10, prompt_scheme = 2;
        pc.locate(row, 1);
        CLEARTOCOL(shared.SCREENWIDTH, blank_scheme);
        pc.locate(row, column, 1);
        set_scheme(prompt_scheme);
        pc.print(" Enter Palette Number or Name                ");
        pc.locate(row, column + 30, 1);
        const std::string typed = basic::upper(read_line());
        // Enter on an empty line keeps the caller's palette, which is still sent to the display
        // below.
        if (!typed.empty()) {
            const PaletteNames names = palette_names(typed);
            const auto text =
                names.palette.empty() ? std::nullopt : pc.files().read_text(names.palette);
            if (!text || read_palette_numbers(*text, palette) < 16) shared.ERRMSG = kNotFound;
        }
        pc.locate(row, 1, 0);
        CLEARTOCOL(shared.SCREENWIDTH, blank_scheme);
    } else if (mode >= 1 && mode <= 4) {
        std::copy(kBuiltIn[mode - 1].begin(), kBuiltIn[mode - 1].end(), palette.begin());
    }
    if (!shared.ERRMSG.empty()) return;
    for (int i = 0; i < 16; ++i) {
        // The registers take six bits of colour.
        if (!pc.set_palette(i, palette[i] & 63)) {
            // Registers before i already hold the new colours at this point.
            shared.ERRMSG = kNotSupported;
            return;
        }
    }
}

// Edits one line in place until Enter. The room runs from the cursor to the right edge: 26
// characters from column 55 of 80.
std::string Library::read_line() {
    const int start_column = pc.pos();
    const int room = std::clamp(pc.width() - start_column + 1, 1, 255);
    std::string text;
    for (;;) {
        const std::string key = pc.inkey();
        if (key.size() != 1) continue;
        const unsigned char ch = static_cast<unsigned char>(key[0]);
        if (ch == chr::kEnter) return text;
        if (ch == chr::kBackspace || ch == chr::kEsc) {
            // Backspace drops the last character and Esc drops them all; with no text yet there is
            // nothing to redraw.
            const size_t keep = ch == 8 && !text.empty() ? text.size() - 1 : 0;
            if (keep == text.size()) continue;
            text.resize(keep);
            pc.locate(std::nullopt, start_column);
            pc.print(std::string(static_cast<size_t>(room), ' '));
            pc.locate(std::nullopt, start_column);
            pc.print(text);
            continue;
        }
        if (ch < 32 || static_cast<int>(text.size()) >= room) continue;
        text += static_cast<char>(ch);
        pc.print(key);
    }
}

void Library::VIDEOKIND(std::string& kind) {
    if (!pc.caps().colour) {
        kind = "MONO";
    } else {
        // The kind is found by trying: one refused register makes it CGA. The registers accepted
        // on the way keep the colours of shared.PALETTE16.
        bool applied = true;
        for (int i = 0; i < 16 && applied; ++i)
            applied = pc.set_palette(i, shared.PALETTE16[i] & 63);
        kind = applied ? "EGA" : "CGA";
    }
    // Page 0 is counted untested: if pages 1 to 3 are accepted and 4 is refused, the count is 4.
    int page = 1;
    while (page < 255 && pc.set_pages(0, page)) ++page;
    shared.NUMBERS[0] = static_cast<int16_t>(page);
    pc.set_pages(0, 0);
}

}  // namespace gamepack
