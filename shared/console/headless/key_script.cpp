/*
 * Turns script text into a list of timed events in a single pass. Parser skips separators, reads
 * one statement at a time and appends the events it makes. Waits produce no event: they collect in
 * the parser until next_time spends them on the following event, or run adds them to the script's
 * end. Times are capped and do not decrease, so the events come out in order of time.
 * parse_seconds_us and named_key also stand on their own for other callers.
 */
#include "console/headless/key_script.h"

#include <algorithm>
#include <charconv>

#include "console/cp437.h"
#include "console/quote.h"

namespace gamepack {

namespace {

constexpr int64_t kDefaultStepUs = 100'000;
// Times stop growing here (about 31 years), so no sum of waits can overflow.
constexpr int64_t kLatestUs = 1'000'000'000LL * 1'000'000;

// A key name as written between the angle brackets. The comparison is exact, so "enter" does not
// match "Enter".
struct NamedKey {
    std::string_view name;
    Key key;
};

// A key with a character code and a zero scan code; extended() builds the opposite.
constexpr Key character(uint8_t ch, uint16_t shift = 0) {
    return Key{ch, 0, shift};
}
constexpr Key extended(uint8_t scan_code, uint16_t shift = 0) {
    return Key{0, scan_code, shift};
}

constexpr NamedKey kKeys[] = {
    {"Enter", character(chr::kEnter)},
    {"Esc", character(chr::kEsc)},
    {"Tab", character(chr::kTab)},
    {"S-Tab", extended(scan::kShiftTab, kLeftShift)},
    {"BS", character(chr::kBackspace)},
    {"Space", character(chr::kSpace)},
    {"Up", extended(scan::kUp)},
    {"Down", extended(scan::kDown)},
    {"Left", extended(scan::kLeft)},
    {"Right", extended(scan::kRight)},
    {"Home", extended(scan::kHome)},
    {"End", extended(scan::kEnd)},
    {"PgUp", extended(scan::kPgUp)},
    {"PgDn", extended(scan::kPgDn)},
    {"Ins", extended(scan::kIns)},
    {"Del", extended(scan::kDel)},
    {"C-Enter", character(chr::kCtrlEnter, kCtrl)},
    {"C-End", extended(scan::kCtrlEnd, kCtrl)},
    {"C-Del", extended(scan::kCtrlDel, kCtrl)},
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}
// '#' ends a word even without a blank before it, so an unquoted path "a#b" is read as "a" and the
// rest is a comment.
bool is_separator(char c) {
    return is_blank(c) || is_line_end(c) || c == '#';
}

}  // namespace

std::optional<int64_t> parse_seconds_us(std::string_view s) {
    // Without a dot, find gives npos and substr takes the whole text. One side of the dot may be
    // empty, as in "2." or ".5", but not both.
    const size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // Nine digits keep the result under 10^15 microseconds, far from overflowing 64 bits. Leading
    // zeros count as digits.
    if (whole.size() > 9) return std::nullopt;
    auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // This also refuses signs and a second dot, which would be left in the fraction.
    if (!digits(whole) || !digits(fraction)) return std::nullopt;
    int64_t us = 0;
    for (char c : whole) us = us * 10 + (c - '0');
    us *= 1'000'000;
    // The first decimal is worth 100,000 and each further one a tenth of that: "0.25" gives
    // 200,000 + 50,000 = 250,000.
    int64_t scale = 100'000;
    for (size_t i = 0; i < fraction.size() && i < 6; ++i, scale /= 10)
        us += (fraction[i] - '0') * scale;
    return us;
}

namespace {

// Accepts a whole number of at most six characters, which cannot overflow an int. A leading minus
// passes, so callers check the range themselves; trailing characters are refused.
std::optional<int> parse_int(std::string_view s) {
    int v = 0;
    if (s.empty() || s.size() > 6) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Keeps a view of the text and references to the caller's script and error, so these must outlive
// it. One object serves one run, because run does not reset the position or the times.
class Parser {
  public:
    Parser(std::string_view text, KeyScript& script, std::string& error)
        : text_(text), script_(script), error_(error) {}

    bool run() {
        script_ = KeyScript{};
        for (;;) {
            skip_separators();
            if (pos_ >= text_.size()) break;
            if (!statement()) return false;
        }
        // After an event at 100,000, a final "wait 2" puts the end at 2,100,000. With no wait left
        // over, the end is the time of the last event, or 0 for an empty script.
        script_.end_us = std::min(kLatestUs, last_us_ + pending_wait_us_);
        return true;
    }

  private:
    // Names the line where the current token began, and returns false so that callers can return
    // it directly.
    bool fail(const std::string& what) {
        error_ = "line " + std::to_string(token_line_) + ": " + what;
        return false;
    }

    void skip_separators() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // The comment stops before its line end, so that the branch below still counts the
            // line.
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == '\n') {
                // Lines are counted only here. That is enough because neither a word nor a quoted
                // text can run across a line end.
                ++line_;
                ++pos_;
            } else if (is_blank(c) || c == '\r') {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // The next token of the statement on the same or a later line; empty at the end.
    std::optional<std::string> word() {
        skip_separators();
        token_line_ = line_;
        if (pos_ >= text_.size()) return std::nullopt;
        const size_t start = pos_;
        while (pos_ < text_.size() && !is_separator(text_[pos_])) ++pos_;
        // Not empty, since skip_separators stopped at a character that is no separator; statement
        // relies on this when it calls front().
        return std::string(text_.substr(start, pos_ - start));
    }

    // A quoted text starting at pos_, as CP437 bytes.
    bool quoted(std::string& out) {
        ++pos_;  // the opening quote
        std::string utf8;
        for (;;) {
            if (pos_ >= text_.size() || is_line_end(text_[pos_]))
                return fail("text without its closing quote");
            const char c = text_[pos_++];
            if (c == '"') break;
            if (c == '\\') {
                if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\\'))
                    return fail("a backslash in a text must be \\\" or \\\\");
                utf8.push_back(text_[pos_++]);
                continue;
            }
            utf8.push_back(c);
        }
        // Refuses text glued to the closing quote, such as "a"b; a comment may follow directly.
        if (pos_ < text_.size() && !is_separator(text_[pos_]))
            return fail("a text must be followed by a blank");
        out.clear();
        // Each decoded character becomes one byte, so a letter of two UTF-8 bytes is typed as one
        // key. A decode that does not advance is an error, which also keeps the loop from running
        // forever.
        for (size_t i = 0; i < utf8.size();) {
            const size_t at = i;
            const char32_t u = decode_utf8(utf8, i);
            if (i <= at) return fail("text is not UTF-8");
            const int code = u == U'\uFFFD' ? -1 : unicode_to_cp437(u);
            // Code 0 is refused along with unknown characters, because a zero character is what
            // extended keys carry.
            if (code <= 0) return fail("text holds a character that has no CP437 code");
            out.push_back(static_cast<char>(code));
        }
        return true;
    }

    // The time of the next event: after the waits since the last one, or 0.1 s on.
    int64_t next_time() {
        // A wait replaces the default step and does not add to it: after an event at 100,000,
        // "wait 0.5" gives 600,000. The separate flag lets "wait 0" put two events at the same
        // time.
        const int64_t step = had_wait_ ? pending_wait_us_ : kDefaultStepUs;
        last_us_ = std::min(kLatestUs, last_us_ + step);
        had_wait_ = false;
        pending_wait_us_ = 0;
        return last_us_;
    }

    void add_key(Key k) {
        ScriptEvent e;
        e.at_us = next_time();
        e.kind = ScriptEvent::Kind::kKey;
        e.key = k;
        script_.events.push_back(std::move(e));
    }

    // Needs pos_ on a character that is no separator, which run ensures before the call.
    bool statement() {
        token_line_ = line_;
        if (text_[pos_] == '"') {
            std::string bytes;
            if (!quoted(bytes)) return false;
            // A wait before the text delays only its first character; the others follow 0.1 s
            // apart.
            for (unsigned char ch : bytes) add_key(character(ch));
            return true;
        }
        const std::optional<std::string> token = word();
        if (!token) return true;
        const std::string& w = *token;
        if (w.front() == '<') {
            if (w.size() < 3 || w.back() != '>')
                return fail("a key name is written <Name>: " + quote_outside(w));
            const auto k = named_key(std::string_view(w).substr(1, w.size() - 2));
            if (!k) return fail("unknown key " + quote_outside(w));
            add_key(*k);
            return true;
        }
        if (w == "wait") {
            const auto arg = word();
            const auto us = arg ? parse_seconds_us(*arg) : std::nullopt;
            if (!us) return fail("wait takes a number of seconds");
            // Capping after each addition keeps both operands small enough that the sum cannot
            // overflow.
            pending_wait_us_ = std::min(kLatestUs, pending_wait_us_ + *us);
            had_wait_ = true;
            return true;
        }
        if (w == "mouse") {
            std::optional<int> v[3];
            for (auto& x : v) {
                const auto arg = word();
                if (arg) x = parse_int(*arg);
                if (!x) return fail("mouse takes X Y BUTTONS as whole numbers");
            }
            // The lower limits are needed because parse_int lets negative numbers through.
            if (*v[0] < 0 || *v[0] > 639 || *v[1] < 0 || *v[1] > 349)
                return fail("mouse position outside the 640x350 screen");
            if (*v[2] < 0 || *v[2] > 7) return fail("mouse buttons are a mask of 0 to 7");
            ScriptEvent e;
            e.at_us = next_time();
            e.kind = ScriptEvent::Kind::kMouse;
            e.x = *v[0], e.y = *v[1], e.buttons = *v[2];
            script_.events.push_back(std::move(e));
            script_.has_mouse = true;
            return true;
        }
        if (w == "snap" || w == "save") {
            skip_separators();
            token_line_ = line_;
            std::string path;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                std::string bytes;
                const size_t start = pos_;
                // Called to check the text and to move pos_ past the closing quote. The CP437
                // bytes are not used, but a path with a character outside CP437 is still refused.
                if (!quoted(bytes)) return false;
                // The path as written, without its quotes and escapes resolved.
                path.clear();
                // pos_ is one past the closing quote, so the loop ends before that quote. quoted()
                // has already made sure that a backslash is followed by a character to keep.
                for (size_t i = start + 1; i + 1 < pos_; ++i) {
                    if (text_[i] == '\\') ++i;
                    path.push_back(text_[i]);
                }
            } else {
                const auto arg = word();
                if (arg) path = *arg;
            }
            // Reached with an empty quoted path and also when the script ends after the word.
            if (path.empty()) return fail(w + " takes a path");
            ScriptEvent e;
            e.at_us = next_time();
            e.kind = w == "snap" ? ScriptEvent::Kind::kSnap : ScriptEvent::Kind::kSave;
            e.path = std::move(path);
            script_.events.push_back(std::move(e));
            return true;
        }
        return fail("unknown word " + quote_outside(w));
    }

    std::string_view text_;
    KeyScript& script_;
    std::string& error_;
    size_t pos_ = 0;
    int line_ = 1;
    int token_line_ = 1;
    int64_t last_us_ = 0;
    int64_t pending_wait_us_ = 0;
    bool had_wait_ = false;
};

}  // namespace

std::optional<Key> named_key(std::string_view name) {
    for (const auto& k : kKeys)
        if (k.name == name) return k.key;
    // "F3" gives kF1 + 2. The test for a leading '0' refuses spellings such as "F01".
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const auto n = parse_int(name.substr(1));
        if (n && *n >= 1 && *n <= 10 && name[1] != '0')
            return extended(static_cast<uint8_t>(scan::kF1 + *n - 1));
        // F11 opens the pack's menu; its scan code is not in F1-F10's row.
        if (n && *n == 11) return extended(scan::kF11);
    }
    // Control letters are numbered from 1, so "C-A" gives 1 and "C-Z" gives 26; lower-case letters
    // are refused.
    if (name.size() == 3 && name[0] == 'C' && name[1] == '-' && name[2] >= 'A' && name[2] <= 'Z')
        return character(static_cast<uint8_t>(name[2] - 'A' + 1), kCtrl);
    return std::nullopt;
}

bool parse_key_script(std::string_view text, KeyScript& script, std::string& error) {
    Parser parser(text, script, error);
    if (parser.run()) return true;
    // Drops the events read before the error, so the caller does not get half a script.
    script = KeyScript{};
    return false;
}

}  // namespace gamepack
