#pragma once
// Small helpers the library procedures share: rounding as the programs round, the
// 16-bit saturation of results, and the text functions of the language the
// procedures were first written in (upper-casing, VAL, cutting).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace gamepack::basic {

// To the nearest integer, halves to the even neighbour; saturates at the int range.
inline int round_even(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// A result stored in a 16-bit variable saturates instead of wrapping.
inline int16_t to16(long long v) {
    if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(v);
}

// Upper-cases the letters a-z only (CP437 letters above 127 stay as they are).
inline std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The characters from position `start` (from 1), at most `count` of them; empty when
// the text is shorter.
inline std::string mid(std::string_view s, size_t start, size_t count = std::string::npos) {
    if (start < 1 || start > s.size()) return {};
    return std::string(s.substr(start - 1, count));
}

inline std::string right(std::string_view s, size_t count) {
    return std::string(count >= s.size() ? s : s.substr(s.size() - count));
}

// The number at the start of a text, as VAL reads it: leading blanks skipped, an
// optional sign, digits with an optional point and exponent; 0 when there is none.
double val(std::string_view s);

// Removes trailing blanks.
inline std::string rtrim(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

}  // namespace gamepack::basic
