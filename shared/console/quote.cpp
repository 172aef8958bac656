#include "console/quote.h"

#include <cstdint>

namespace gamepack {

namespace {

constexpr size_t kQuotedBytes = 64;    // of a value, as shown between its quotes
constexpr size_t kMessageBytes = 480;  // of a whole message

// The length of the UTF-8 sequence at `at`, or 0 when there is none there (a lone
// continuation byte, an overlong form, a surrogate, a sequence cut short).
size_t utf8_length(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[at + i]); };
    const uint8_t lead = byte(0);
    size_t n = 0;
    uint8_t low = 0x80, high = 0xbf;  // the range of the byte after the lead
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (at + n > s.size() || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return n;
}

std::string hex_escape(uint8_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string{'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

// The character of `s` at `at` as a message shows it; `at` moves past it. Inside
// quotes, the quote and the backslash are escaped too.
std::string shown(std::string_view s, size_t& at, bool in_quotes) {
    const auto c = static_cast<uint8_t>(s[at]);
    if (c < 0x80) {
        ++at;
        switch (c) {
            case '\n':
                return "\\n";
            case '\r':
                return "\\r";
            case '\t':
                return "\\t";
            case '"':
            case '\\':
                return in_quotes ? std::string{'\\', static_cast<char>(c)} : std::string(1, c);
            default:
                break;
        }
        if (c < 0x20 || c == 0x7f) return hex_escape(c);
        return std::string(1, static_cast<char>(c));
    }
    const size_t n = utf8_length(s, at);
    // U+0080 to U+009F, the C1 controls, which some terminals obey.
    const bool c1 = n == 2 && c == 0xc2 && static_cast<uint8_t>(s[at + 1]) <= 0x9f;
    if (n == 0 || c1) {
        std::string out = hex_escape(c);
        if (c1) out += hex_escape(static_cast<uint8_t>(s[at + 1]));
        at += c1 ? 2 : 1;
        return out;
    }
    const std::string out(s.substr(at, n));
    at += n;
    return out;
}

// `text` shown, cut with "..." before it would pass `most` bytes; whether it was cut.
std::string shown_text(std::string_view text, bool in_quotes, size_t most, bool& cut) {
    std::string out;
    cut = false;
    for (size_t at = 0; at < text.size();) {
        const std::string piece = shown(text, at, in_quotes);
        if (out.size() + piece.size() > most) {
            cut = true;
            return out + "...";
        }
        out += piece;
    }
    return out;
}

}  // namespace

std::string quote_outside(std::string_view value) {
    bool cut = false;
    std::string out = "\"" + shown_text(value, true, kQuotedBytes, cut) + "\"";
    if (cut) out += " (" + std::to_string(value.size()) + " bytes)";
    return out;
}

std::string one_line(std::string_view message) {
    bool cut = false;
    return shown_text(message, false, kMessageBytes, cut);
}

}  // namespace gamepack
