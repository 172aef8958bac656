/*
 * Converts between CP437 bytes and Unicode or UTF-8 text, in both directions. Going to Unicode is
 * an index into fixed tables; going back is a binary search in a sorted table built from those
 * same tables, so the two directions cannot drift apart. The string functions join these lookups
 * to the UTF-8 decoder and encoder, one character at a time. Bad input never stops a conversion:
 * it turns into U+FFFD, which CP437 lacks and which therefore ends up as '?'.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace gamepack {

namespace {

// What the display draws for codes 0x00-0x1F; 0x7F is the house.
constexpr char32_t kControlPictures[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kHouse = U'\u2302';

// Codes 0x80-0xFF, sixteen to a line.
constexpr char32_t kHigh[129] =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// A literal that is too short would still compile, padded with zeros, so the last code is checked
// as well as the terminator.
static_assert(kHigh[127] == U'\u00A0' && kHigh[128] == U'\0', "the upper half has 128 codes");

// Unicode -> code for everything outside ASCII (the upper half and the pictures of codes
// 0x01-0x1F and 0x7F), sorted by character.
using ReverseTable = std::array<std::pair<char32_t, unsigned char>, 128 + 32>;

// Fills exactly 160 entries: 128 upper codes, 31 pictures and the house. Code 0 is left out
// because its picture is the ordinary space, which must map to 0x20. The sort is what makes the
// binary search valid.
ReverseTable make_reverse() {
    ReverseTable table{};
    size_t n = 0;
    for (int i = 0; i < 128; ++i) table[n++] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
    for (int i = 1; i < 32; ++i) table[n++] = {kControlPictures[i], static_cast<unsigned char>(i)};
    table[n++] = {kHouse, 0x7F};
    std::sort(table.begin(), table.end());
    return table;
}

const ReverseTable& reverse_table() {
    static const ReverseTable table = make_reverse();
    return table;
}

constexpr char32_t kReplacement = U'\uFFFD';

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

char32_t cp437_to_unicode(unsigned char code, bool glyphs) {
    if (code >= 0x80) return kHigh[code - 0x80];
    if (glyphs) {
        if (code < 0x20) return kControlPictures[code];
        if (code == 0x7F) return kHouse;
    }
    return code;
}

// ASCII, control characters included, maps to itself without a search. For example, é is at index
// 2 of the upper half, so it gives 0x82.
int unicode_to_cp437(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    const auto& table = reverse_table();
    auto it = std::lower_bound(table.begin(), table.end(), c,
                               [](const auto& entry, char32_t key) { return entry.first < key; });
    if (it != table.end() && it->first == c) return it->second;
    return -1;
}

std::string cp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        // Each decode moves `pos` on by at least one byte, so the loop ends even on malformed
        // text.
        const int code = unicode_to_cp437(decode_utf8(utf8, pos));
        out += static_cast<char>(code < 0 ? '?' : code);
    }
    return out;
}

std::string cp437_to_utf8(std::string_view bytes, bool glyphs) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) append_utf8(out, cp437_to_unicode(b, glyphs));
    return out;
}

char32_t decode_utf8(std::string_view s, size_t& pos) {
    if (pos >= s.size()) return kReplacement;
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length;
    char32_t c;
    char32_t min;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only values past
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        ++pos;  // a stray continuation byte or a lead byte no character uses
        return kReplacement;
    }
    size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        if (i >= s.size() || !is_continuation(static_cast<unsigned char>(s[i]))) {
            // For example, C3 41 gives U+FFFD and then 'A'.
            pos = i;  // the truncated sequence becomes one replacement; the next byte starts afresh
            return kReplacement;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    pos = i;
    // `min` rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    // Surrogates and values out of range are replaced first, so the bytes appended are always
    // valid UTF-8.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace gamepack
