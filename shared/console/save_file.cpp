/*
 * Turns a Save into the text of its file and back, and shrinks a full screen picture to the small
 * one a save carries. The writer appends the items in one fixed order and closes with a digest of
 * everything before it. The reader finds that digest at the end and checks it before it believes
 * any item, then walks the lines from the top in the same order. Both sides share the same
 * spellings for names, digests and base64, so a change to one side needs the matching change to
 * the other.
 */
#include "console/save_file.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "console/recording.h"

namespace gamepack {

namespace {

// Compared whole with a save's first line, so changing a byte of it makes saves already written
// unreadable.
constexpr std::string_view kFirstLine = "# gamepack save 1";
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kMostFiles = 4096;
constexpr int kPictureSizes = 3;  // bytes a pixel

std::string hex64(uint64_t v) {
    // Room for 16 digits and the closing NUL. The zero padding matters, as digest_field takes
    // exactly 16 digits: 255 becomes 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

// A digest as the file writes it: 16 lower-case hex digits.
std::optional<uint64_t> digest_field(std::string_view s) {
    // The length and the digits are checked first because from_chars would also take fewer digits
    // or capitals. After that the conversion cannot fail or overflow, so its result is not looked
    // at.
    if (s.size() != 16) return std::nullopt;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    uint64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return v;
}

// The whole of `s` must be the number: "12x" is refused because the conversion stops before the x,
// and a value too large for T is refused through `ec`. A signed T lets a minus sign through, so
// callers check the range themselves.
template <class T>
std::optional<T> number(std::string_view s, int base = 10) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// A file's name with blanks, control characters, '%' and bytes above 0x7e as %XX.
std::string escaped(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : name) {
        // A blank separates the fields of a line and LF ends it, so neither may stand in a name.
        // "A B%" becomes "A%20B%25". `c` is unsigned so that high bytes give a valid index into
        // kHex.
        if (c <= 0x20 || c >= 0x7f || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // An empty name is written as a lone "%", since fields() refuses an empty field. It cannot be
    // mistaken for a real percent sign, which is written "%25".
    return out.empty() ? "%" : out;
}

std::optional<std::string> unescaped(std::string_view s) {
    if (s == "%") return std::string();
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: in "%41" the last digit is at index 2 of size 3 and passes,
        // while "%4" is refused.
        if (i + 2 >= s.size()) return std::nullopt;
        const auto v = number<unsigned>(s.substr(i + 1, 2), 16);
        if (!v) return std::nullopt;
        out += static_cast<char>(*v);
        i += 2;
    }
    return out;
}

// Reads the text line by line; a line is what stands before the next LF.
class Lines {
  public:
    // Only a view is kept, and the lines given out point into it, so the text must outlive them
    // all.
    explicit Lines(std::string_view text) : text_(text) {}
    size_t at() const { return at_; }
    // The next line without its LF; nothing when no whole line is left.
    std::optional<std::string_view> next() {
        const size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view line = text_.substr(at_, end - at_);
        at_ = end + 1;
        return line;
    }
    // The next `n` bytes; nothing when fewer are left.
    std::optional<std::string_view> bytes(size_t n) {
        // Compared with what is left rather than as `at_ + n`, which a huge `n` could overflow.
        // `at_` never passes the end of the text, so the subtraction cannot wrap.
        if (text_.size() - at_ < n) return std::nullopt;
        const std::string_view out = text_.substr(at_, n);
        at_ += n;
        return out;
    }

  private:
    std::string_view text_;
    size_t at_ = 0;
};

// The fields of a line that begins with `key` and a blank; nothing for another line.
std::optional<std::vector<std::string_view>> fields(std::string_view line, std::string_view key,
                                                    size_t count) {
    std::vector<std::string_view> out;
    size_t at = 0;
    // With `<=` a line that ends in a blank yields one more, empty field, which is then refused
    // like the one between two blanks in a row.
    while (at <= line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    if (out.size() != count + 1 || out[0] != key) return std::nullopt;
    out.erase(out.begin());
    for (const auto f : out)
        if (f.empty()) return std::nullopt;
    return out;
}

// Bytes from 0x80 up pass, so text beyond ASCII is allowed.
bool plain_text(std::string_view s) {
    for (const unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 |
                           static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        // Cuts 24 bits into four groups of six, highest first: the bytes 1, 2, 3 give the indices
        // 0, 16, 8, 3, which is "AQID".
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 63];
    }
    const size_t rest = bytes.size() - i;
    // One byte left over needs two characters and two "=", two bytes need three and one "=". A
    // single byte 1 becomes "AQ==".
    if (rest > 0) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> from_base64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only at the end of the text, in its last two places.
                if (i + 4 != text.size() || j < 2) return std::nullopt;
                ++pad;
                // Padding shifts in zero bits, so `v` holds a full 24 bits and the bytes below
                // come from the same places whether or not there is padding.
                v <<= 6;
                continue;
            }
            if (pad > 0) return std::nullopt;
            const size_t at = kAlphabet.find(c);
            if (at == std::string_view::npos) return std::nullopt;
            v = v << 6 | static_cast<uint32_t>(at);
        }
        // A padded group gives one or two bytes and drops its spare bits. "AR==" gives the byte 1
        // as "AQ==" does, and only the comparison after the loop tells them apart.
        out += static_cast<char>(v >> 16);
        if (pad < 2) out += static_cast<char>((v >> 8) & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    // One spelling a byte string: the bits that padding leaves over must be zero.
    if (base64(out) != text) return std::nullopt;
    return out;
}

std::string save_text(const Save& save) {
    std::string out;
    out.reserve(save.tape.size() + save.picture.pixels.size() * 4 + 256);
    out += kFirstLine;
    // These values go out unescaped, so they must hold no control characters, and the program's
    // name must not be empty, or parse_save refuses the save.
    out += "\nprogram " + save.program + "\nversion " + save.version + "\nsaved " + save.saved_at +
           "\nmoment " + std::to_string(save.moment_us) + "\n";
    // Left out when empty, because parse_save refuses an input line with nothing on it.
    if (!save.input.empty()) out += "input " + save.input + "\n";
    if (!save.picture.pixels.empty()) {
        std::string rgb;
        rgb.reserve(save.picture.pixels.size() * kPictureSizes);
        for (const Rgb& p : save.picture.pixels) {
            rgb += static_cast<char>(p.r);
            rgb += static_cast<char>(p.g);
            rgb += static_cast<char>(p.b);
        }
        out += "picture " + std::to_string(SavePicture::kWidth) + " " +
               std::to_string(SavePicture::kHeight) + " " + base64(rgb) + "\n";
    }
    // A file without bytes is written as "=", again because a field may not be empty.
    for (const SavedFile& f : save.files)
        out += "file " + escaped(f.name) + " " + std::to_string(f.bytes.size()) + " " +
               hex64(digest_of(f.bytes)) + " " + (f.bytes.empty() ? "=" : base64(f.bytes)) + "\n";
    // The size lets the tape hold any lines at all, even one that looks like an item. A tape that
    // is not empty must end in LF, as parse_save looks for the end line by the LF before it.
    out += "tape " + std::to_string(save.tape.size()) + "\n";
    out += save.tape;
    // The digest is worked out before this line is appended, so it covers everything up to and
    // including the last LF.
    out += "end " + hex64(digest_of(out)) + "\n";
    return out;
}

std::optional<Save> parse_save(std::string_view text, std::string& error) {
    // Sets `error` and gives the empty result in one step; on success `error` is left as it was.
    auto fail = [&error](std::string why) -> std::optional<Save> {
        error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > kMostSaveBytes) return fail("is larger than a save can be");
    Lines lines(text);
    const auto first = lines.next();
    if (!first || *first != kFirstLine) {
        // A text that stops within the first line counts as cut short, an empty one as no save at
        // all.
        if (!text.empty() && kFirstLine.substr(0, text.size()) == text.substr(0, kFirstLine.size()))
            return fail("is cut short");
        return fail("is not a save of the game pack");
    }
    // The check at the end first: a damaged save says so before anything else.
    if (text.empty() || text.back() != '\n') return fail("is cut short");
    // Searched from the back, since the tape may itself hold a line beginning with "end ".
    const size_t end_line = text.rfind("\nend ", text.size() - 1);
    if (end_line == std::string_view::npos) return fail("is cut short");
    // Skips the five characters of "\nend " and leaves out the final LF: with the match at 100 and
    // a text of 122 bytes, 16 digits remain.
    const std::string_view check = text.substr(end_line + 5, text.size() - end_line - 6);
    const auto digest = digest_field(check);
    if (!digest) return fail("is cut short");
    // The LF before the end line belongs to the body, as it did when save_text took the digest.
    const std::string_view body = text.substr(0, end_line + 1);
    if (digest_of(body) != *digest) return fail("is damaged: its check does not match");

    Save save;
    // Each call uses up a line, so the calls must follow the order of the file. The test against
    // the body's size keeps the end line from being read as an item.
    auto line = [&](std::string_view key) -> std::optional<std::string_view> {
        const auto l = lines.next();
        if (!l || lines.at() > body.size()) return std::nullopt;
        if (l->substr(0, key.size() + 1) != std::string(key) + " ") return std::nullopt;
        return l->substr(key.size() + 1);
    };
    const auto program = line("program");
    const auto version = line("version");
    const auto saved = line("saved");
    const auto moment = line("moment");
    if (!program || !version || !saved || !moment || program->empty() || !plain_text(*program) ||
        !plain_text(*version) || !plain_text(*saved))
        return fail("has a malformed header");
    const auto moment_us = number<int64_t>(*moment);
    if (!moment_us || *moment_us < 0) return fail("has a malformed moment");
    save.program = *program;
    save.version = *version;
    save.saved_at = *saved;
    save.moment_us = *moment_us;

    // Input, pictures and files may each be missing but must come in this order: a branch refuses
    // its line when a later kind has already been read. The tape ends the loop.
    for (;;) {
        const auto l = lines.next();
        if (!l || lines.at() > body.size()) return fail("has no tape");
        if (l->substr(0, 6) == "input ") {
            if (!save.input.empty() || !save.picture.pixels.empty() || !save.files.empty() ||
                l->size() == 6 || !plain_text(l->substr(6)))
                return fail("has a malformed input line");
            save.input = l->substr(6);
            continue;
        }
        if (l->substr(0, 8) == "picture ") {
            const auto f = fields(*l, "picture", 3);
            if (!f || !save.picture.pixels.empty() || !save.files.empty())
                return fail("has a malformed picture");
            const auto w = number<int>((*f)[0]), h = number<int>((*f)[1]);
            const auto rgb = from_base64((*f)[2]);
            if (!w || !h || *w != SavePicture::kWidth || *h != SavePicture::kHeight || !rgb ||
                rgb->size() != static_cast<size_t>(*w * *h * kPictureSizes))
                return fail("has a malformed picture");
            save.picture.pixels.resize(static_cast<size_t>(*w * *h));
            for (size_t i = 0; i < save.picture.pixels.size(); ++i)
                save.picture.pixels[i] = Rgb{static_cast<uint8_t>((*rgb)[i * 3]),
                                             static_cast<uint8_t>((*rgb)[i * 3 + 1]),
                                             static_cast<uint8_t>((*rgb)[i * 3 + 2])};
            continue;
        }
        if (l->substr(0, 5) == "file ") {
            const auto f = fields(*l, "file", 4);
            if (!f || save.files.size() >= kMostFiles) return fail("has a malformed file");
            const auto name = unescaped((*f)[0]);
            const auto size = number<size_t>((*f)[1]);
            const auto file_digest = digest_field((*f)[2]);
            // "=" has to be caught here, as from_base64 refuses a text whose length is not a
            // multiple of four.
            auto bytes =
                (*f)[3] == "=" ? std::optional<std::string>(std::string()) : from_base64((*f)[3]);
            if (!name || !size || !file_digest || !bytes || bytes->size() != *size ||
                digest_of(*bytes) != *file_digest)
                return fail("has a malformed file");
            save.files.push_back(SavedFile{*name, std::move(*bytes)});
            continue;
        }
        // A line of no known kind also ends up here and is refused, since its key is not "tape".
        const auto f = fields(*l, "tape", 1);
        const auto size = f ? number<size_t>((*f)[0]) : std::nullopt;
        if (!size) return fail("has a malformed line");
        const auto tape = lines.bytes(*size);
        // The tape must end exactly where the body does, so nothing can stand between it and the
        // end line.
        if (!tape || lines.at() != body.size()) return fail("has a malformed tape");
        save.tape = *tape;
        return save;
    }
}

SavePicture save_picture_of(const std::vector<Rgb>& picture) {
    constexpr int kW = 640, kH = 350, kBlock = 4;
    SavePicture out;
    // A picture of another size gives a save picture without pixels, which save_text leaves out.
    if (picture.size() != static_cast<size_t>(kW * kH)) return out;
    out.pixels.resize(static_cast<size_t>(SavePicture::kWidth * SavePicture::kHeight));
    for (int by = 0; by < SavePicture::kHeight; ++by) {
        for (int bx = 0; bx < SavePicture::kWidth; ++bx) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int y = by * kBlock; y < std::min(kH, (by + 1) * kBlock); ++y) {
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                    const Rgb& p = picture[static_cast<size_t>(y * kW + x)];
                    r += p.r, g += p.g, b += p.b, ++n;
                }
            }
            // Adding half of `n` rounds to the nearest: a sum of 40 over 16 pixels gives 3, and 39
            // gives 2. The largest sum, 4080, still gives 255, so the casts lose nothing.
            out.pixels[static_cast<size_t>(by * SavePicture::kWidth + bx)] =
                Rgb{static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
                    static_cast<uint8_t>((b + n / 2) / n)};
        }
    }
    return out;
}

}  // namespace gamepack
