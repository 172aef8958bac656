#include "console/font.h"

namespace gamepack {

namespace font_data {
// Built from the console font at build time (cmake/embed_font.cmake).
extern const std::array<std::array<uint8_t, 14>, 256> kGlyphs;
}  // namespace font_data

namespace {

// The embedded font is the EGA set of the Nordic code page, which has ø, Ø and ¤
// where code page 437 has ¢, ¥ and ». Those three are drawn here in the same hand:
// letters sit on row 11, strokes are two pixels wide and the rightmost column is clear.
constexpr Glyph kCent = {0x00, 0x00,  //
                         0x18,        // ...##...
                         0x18,        // ...##...
                         0x7C,        // .#####..
                         0xC6,        // ##...##.
                         0xC0,        // ##......
                         0xC0,        // ##......
                         0xC0,        // ##......
                         0xC6,        // ##...##.
                         0x7C,        // .#####..
                         0x18,        // ...##...
                         0x18,        // ...##...
                         0x00};

constexpr Glyph kYen = {0x00, 0x00, 0x00,  //
                        0x66,              // .##..##.
                        0x66,              // .##..##.
                        0x3C,              // ..####..
                        0x18,              // ...##...
                        0x7E,              // .######.
                        0x18,              // ...##...
                        0x7E,              // .######.
                        0x18,              // ...##...
                        0x18,              // ...##...
                        0x00, 0x00};

// The mirror image of « (0xAE) on the same rows.
constexpr Glyph kRightGuillemet = {0x00, 0x00, 0x00, 0x00, 0x00,  //
                                   0xD8,                          // ##.##...
                                   0x6C,                          // .##.##..
                                   0x36,                          // ..##.##.
                                   0x6C,                          // .##.##..
                                   0xD8,                          // ##.##...
                                   0x00, 0x00, 0x00, 0x00};

}  // namespace

const Glyph& glyph(unsigned char code) {
    switch (code) {
        case 0x9B:
            return kCent;
        case 0x9D:
            return kYen;
        case 0xAF:
            return kRightGuillemet;
        default:
            return font_data::kGlyphs[code];
    }
}

}  // namespace gamepack
