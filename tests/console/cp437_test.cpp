// Code page 437 against Unicode, the pictures of the control codes, and UTF-8.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gamepack {
namespace {

TEST(Cp437, StandardTableAtItsLandmarks) {
    struct Case {
        unsigned char code;
        char32_t unicode;
    } cases[] = {{0x41, U'A'}, {0x80, U'Ç'}, {0x9B, U'¢'}, {0x9D, U'¥'},     {0x9E, U'₧'},
                 {0xAF, U'»'}, {0xB0, U'░'}, {0xBA, U'║'}, {0xC9, U'╔'},     {0xCD, U'═'},
                 {0xDB, U'█'}, {0xDF, U'▀'}, {0xE1, U'ß'}, {0xE6, U'µ'},     {0xEA, U'Ω'},
                 {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'}};
    for (const auto& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << "code " << int(c.code);
        EXPECT_EQ(unicode_to_cp437(c.unicode), c.code) << "code " << int(c.code);
    }
}

TEST(Cp437, EveryCodeRoundTripsAndNoTwoCodesShareACharacter) {
    for (bool glyphs : {true, false}) {
        std::set<char32_t> seen;
        for (int code = 0; code < 256; ++code) {
            const char32_t u = cp437_to_unicode(static_cast<unsigned char>(code), glyphs);
            if (code == 0 && glyphs) {
                EXPECT_EQ(u, U' ');  // code 0 shows as a blank, which is the blank's own character
                continue;
            }
            EXPECT_TRUE(seen.insert(u).second) << "code " << code << " glyphs " << glyphs;
            EXPECT_EQ(unicode_to_cp437(u), code) << "code " << code << " glyphs " << glyphs;
        }
    }
}

TEST(Cp437, ControlCodesShowAsTheirPictures) {
    std::string controls;
    for (int code = 1; code < 32; ++code) controls += static_cast<char>(code);
    controls += '\x7F';
    EXPECT_EQ(cp437_to_utf8(controls), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
    EXPECT_EQ(cp437_to_utf8(controls, false), controls);
    EXPECT_EQ(cp437_to_utf8(std::string(1, '\0')), " ");
    // The control characters themselves also map to their codes.
    EXPECT_EQ(unicode_to_cp437(U'\x1B'), 0x1B);
    EXPECT_EQ(cp437("☺\x7F"), "\x01\x7F");
}

TEST(Cp437, Utf8TextToCodes) {
    struct Case {
        std::string utf8, cp437;
    };
    // clang-format off
    const Case cases[] = {
        {"╔═╗ A", "\xC9\xCD\xBB A"},
        {"Größe ½", "Gr\x94\xE1" "e \xAB"},
        {"€ ✓", "? ?"},                  // not in the code page
        {"\x80" "A", "?A"},              // stray continuation byte
        {"\xE2\x95" "A", "?A"},          // truncated sequence, then a fresh character
        {"\xC3", "?"},                   // truncated at the end
        {"\xC0\xAF", "??"},              // overlong lead byte, then a stray continuation
        {"\xED\xA0\x80", "?"},           // a surrogate
        {"\xF4\x90\x80\x80", "?"},       // beyond U+10FFFF
        {"\xF0\x9F\x98\x80" "B", "?B"},  // a valid character CP437 lacks
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(cp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, Utf8EncodesAndDecodesEveryLength) {
    for (char32_t c : {U'\0', U'A', U'\u00A0', U'\u2302', U'\U0001F600', U'\U0010FFFF'}) {
        std::string s;
        append_utf8(s, c);
        size_t pos = 0;
        EXPECT_EQ(decode_utf8(s, pos), c);
        EXPECT_EQ(pos, s.size());
    }
    std::string bad;
    append_utf8(bad, 0xD800);  // never written out as a surrogate
    append_utf8(bad, 0x110000);
    EXPECT_EQ(bad, "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace gamepack
