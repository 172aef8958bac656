#pragma once
// Palette files: the name derived from what the player types, and the reading of the
// sixteen numbers. Kept apart from SETPALETTE so the reader can be tested and fuzzed
// on its own.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gamepack {

// The picture name and palette file name for the upper-cased text the player typed:
// a number above 0 (or "0") gives PICT0?.GRH with the first character typed in sixth
// place; any other text is the picture name, with ".GRH" appended when it has no ".".
// The palette file is the picture name up to its first "." followed by "PAL".
// Empty when the name would reach outside the current directory (a path separator, a
// drive, a name beginning with "..").
struct PaletteNames {
    std::string picture;
    std::string palette;  // empty: not a name in the current directory
};
PaletteNames palette_names(std::string_view typed);

// Reads up to 16 numbers separated by commas, blanks or line ends into entries 0-15
// of `palette`, in order. A token that is not a number, or numbers missing at the
// end, leave their entries as they were. Returns how many entries were set; fewer
// than 16 is a failed read.
int read_palette_numbers(std::string_view text, std::array<int16_t, 17>& palette);

}  // namespace gamepack
