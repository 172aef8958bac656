#pragma once
// The 8x14 character set of the EGA in code-page-437 order, embedded at build time.
// Each glyph is 14 rows, top first; bit 7 of a row is the leftmost pixel.
#include <array>
#include <cstdint>

namespace gamepack {

using Glyph = std::array<uint8_t, 14>;
const Glyph& glyph(unsigned char code);

}  // namespace gamepack
