// Palette files and typed names from anywhere: the reader sets at most the sixteen
// entries and never touches the seventeenth, and a derived file name never leaves
// the current directory.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modules/palette_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::array<int16_t, 17> palette;
    palette.fill(-7);
    const int set = gamepack::read_palette_numbers(text, palette);
    check(set >= 0 && set <= 16);
    check(palette[16] == -7);

    const gamepack::PaletteNames names = gamepack::palette_names(text.substr(0, 64));
    if (!names.palette.empty()) {
        check(names.palette.find_first_of("/\\:") == std::string::npos);
        check(names.palette.rfind("..", 0) != 0);
        check(names.palette.size() >= 4 &&
              names.palette.substr(names.palette.size() - 4) == ".PAL");
    }
    return 0;
}
