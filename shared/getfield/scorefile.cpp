/*
 * Turns score records into lines of text and back: a quoted name, the score, the speed and a
 * quoted date, with commas between. Parsing moves one cursor through the line and hands over a
 * record only when every field reads and both numbers fit their display fields. The list reader
 * applies this line by line, so one bad line does not stop the rest.
 */
#include "getfield/scorefile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "console/numfmt.h"
#include "modules/basic.h"

namespace gamepack {

namespace {

// Holds a view, not a copy, so the line must outlive the reader. A failed read may already have
// moved the cursor; the caller then gives up the whole line.
class LineReader {
  public:
    explicit LineReader(std::string_view line) : s_(line) {}

    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool expect(char c) {
        skip_blanks();
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool quoted(std::string& out) {
        if (!expect('"')) return false;
        // There is no escape for a quote inside the text: the next one ends it. Blanks between the
        // quotes are kept.
        const size_t close = s_.find('"', i_);
        if (close == std::string_view::npos) return false;
        out = std::string(s_.substr(i_, close - i_));
        i_ = close + 1;
        return true;
    }
    // A number as the file holds it: an optional sign, digits with an optional point
    // and exponent, within the range of a single-precision value.
    bool number(float& out) {
        skip_blanks();
        const size_t start = i_;
        if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
        bool digits = false;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, digits = true;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, digits = true;
        }
        // "5." and ".5" pass, while a lone sign or point does not.
        if (!digits) return false;
        if (i_ < s_.size() && (s_[i_] == 'E' || s_[i_] == 'e')) {
            size_t j = i_ + 1;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
            bool exp_digits = false;
            while (j < s_.size() && s_[j] >= '0' && s_[j] <= '9') ++j, exp_digits = true;
            // An E without digits, as in "5E+", fails the whole number instead of ending it before
            // the E.
            if (!exp_digits) return false;
            i_ = j;
        }
        const double v = basic::val(s_.substr(start, i_ - start));
        // Checked before the cast, since converting a double outside float's range is undefined;
        // 1E39 is refused here.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
        out = static_cast<float>(v);
        return true;
    }
    bool at_end() {
        skip_blanks();
        return i_ == s_.size();
    }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

// The number fields of the box's entry line.
constexpr std::string_view kScoreField = "###,###";
constexpr std::string_view kSpeedField = "#.##";

bool fits(std::string_view field, float value) {
    const std::string shown = format_number(field, value);
    // The size comparison comes first, so front() is never called on an empty string.
    return shown.size() == field.size() && shown.front() != '%';
}

// Double quotes become single ones, because one inside a name would end the field early when read
// back.
std::string file_text(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '"') c = '\'';
    return out;
}

}  // namespace

bool parse_score_line(std::string_view line, ScoreRecord& out) {
    LineReader in(line);
    ScoreRecord record;
    if (!in.quoted(record.name) || !in.expect(',') || !in.number(record.score) || !in.expect(',') ||
        !in.number(record.speed) || !in.expect(',') || !in.quoted(record.date) || !in.at_end())
        return false;
    // A number the box cannot show (it would print as "%3.402823E+38") is no entry.
    if (!fits(kScoreField, record.score) || !fits(kSpeedField, record.speed)) return false;
    // Reached only on success; a refused line leaves `out` untouched, which read_score_lines
    // relies on.
    out = std::move(record);
    return true;
}

size_t read_score_lines(const std::vector<std::string>& lines,
                        std::array<ScoreRecord, 10>& best_first) {
    // Lines after the tenth are ignored, and with fewer lines the remaining entries keep what they
    // held.
    const size_t count = std::min(lines.size(), best_first.size());
    for (size_t i = 0; i < count; ++i) {
        ScoreRecord record;  // empty unless the line reads whole
        parse_score_line(lines[i], record);
        // An unreadable line still takes its place and counts in the result, so later entries do
        // not move up.
        best_first[i] = std::move(record);
    }
    return count;
}

std::string format_score_line(const ScoreRecord& record) {
    return "\"" + file_text(record.name) + "\"," + score_number(record.score) + "," +
           score_number(record.speed) + ",\"" + file_text(record.date) + "\"\r\n";
}

}  // namespace gamepack
