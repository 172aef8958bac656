#pragma once
// EGA colours: a display colour 0-63 is rgbRGB (primary bits 0-2, secondary bits
// 3-5); each channel is 0xAA x its primary bit + 0x55 x its secondary bit.
#include <array>
#include <cstdint>

namespace gamepack {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb ega_rgb(int colour) {
    auto channel = [colour](int primary, int secondary) {
        return static_cast<uint8_t>(((colour >> primary) & 1) * 0xAA +
                                    ((colour >> secondary) & 1) * 0x55);
    };
    return Rgb{channel(2, 5), channel(1, 4), channel(0, 3)};
}

// The palette registers after every change of screen mode or width.
constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace gamepack
