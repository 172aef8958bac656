/*
 * Turns numbers into the text forms of the programs and back. Finite output rests on seven_digits,
 * which narrows a value to single precision and splits it into seven digits and a power of ten;
 * the plain forms and the picture fields both lay out those digits. The picture functions scan
 * from the left, measure a field at the current position and hand the measurements to a filler.
 * Reading goes its own way: parse_number rebuilds the text as a normalised decimal and leaves the
 * conversion to the library. No state is kept between calls.
 */
#include "console/numfmt.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

namespace gamepack {
namespace {

constexpr int kSignificant = 7;

// A finite magnitude as seven significant decimal digits: value = d1.d2...d7 x 10^exponent.
// The value is first stored as a single-precision number, as the programs hold it.
struct Digits {
    std::string digits;  // exactly kSignificant digits, "0000000" for zero
    int exponent = 0;
};

Digits seven_digits(double magnitude) {
    if (magnitude == 0) return {std::string(kSignificant, '0'), 0};
    // A value above FLT_MAX stays a double, because the narrowing is not defined outside the range
    // of float.
    if (magnitude <= FLT_MAX) magnitude = static_cast<float>(magnitude);
    // A tiny double such as 1E-50 becomes zero in the narrowing, so zero is tested again.
    if (magnitude == 0) return {std::string(kSignificant, '0'), 0};
    char buf[64];
#if __cpp_lib_to_chars >= 201611L
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                   kSignificant - 1);
    const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));  // d.dddddde+XX
#else
    // A C++ library without conversions of floating-point numbers (the page's): the C
    // library's, exact as well, and in the "C" locale there.
    const int length = std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, magnitude);
    const std::string_view s(buf, static_cast<size_t>(length));
#endif
    Digits d;
    d.digits.reserve(kSignificant);
    size_t i = 0;
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (s[i] != '.') d.digits += s[i];
    int exp = 0;
    // from_chars accepts a minus but not a plus, so a plus after the 'e' is stepped over.
    std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    d.exponent = exp;
    return d;
}

std::string non_finite_text(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-inf" : "inf";
}

// The number as text without its sign position: fixed notation when it needs no more
// than seven digit positions, the exponent form otherwise.
std::string unsigned_text(double magnitude) {
    Digits d = seven_digits(magnitude);
    size_t n = d.digits.find_last_not_of('0');
    if (n == std::string::npos) return "0";
    d.digits.resize(n + 1);
    const int count = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    // 12.5 has the digits "125" and e = 1, so two digits stand before the point and one after. 500
    // has only "5" left and e = 2, so two zeros are put back.
    if (e >= 0 && e < kSignificant) {
        std::string whole = d.digits.substr(0, std::min(count, e + 1));
        whole.append(static_cast<size_t>(std::max(0, e + 1 - count)), '0');
        if (count > e + 1) whole += "." + d.digits.substr(static_cast<size_t>(e + 1));
        return whole;
    }
    // The zeros after the point count against the seven positions. 0.00012 needs 3 + 2 = 5 and
    // gives ".00012"; 0.0001234567 needs 3 + 7 = 10 and gives "1.234567E-04".
    if (e < 0 && -e - 1 + count <= kSignificant)
        return "." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
    std::string out = d.digits.substr(0, 1);
    if (count > 1) out += "." + d.digits.substr(1);
    out += e < 0 ? "E-" : "E+";
    const std::string exp = std::to_string(std::abs(e));
    if (exp.size() < 2) out += '0';
    return out + exp;
}

// ---- pictures

struct NumberField {
    size_t length = 0;
    int int_positions = 0;  // '#' and ',' before the point
    int decimals = 0;       // '#' after the point
    bool point = false;
    bool commas = false;
    bool trailing_minus = false;
};

// A comma belongs to a number field when more of the field follows it: after any
// further commas, a '#' or the point.
bool comma_continues(std::string_view p, size_t j) {
    while (j < p.size() && p[j] == ',') ++j;
    return j < p.size() && (p[j] == '#' || p[j] == '.');
}

// Measures the field that starts exactly at i, which must lie inside the picture; nothing is
// returned when none starts there.
std::optional<NumberField> number_field_at(std::string_view p, size_t i) {
    const bool starts = p[i] == '#' || (p[i] == '.' && i + 1 < p.size() && p[i + 1] == '#');
    if (!starts) return std::nullopt;
    NumberField f;
    size_t j = i;
    while (j < p.size()) {
        if (p[j] == '#') {
            ++f.int_positions;
        } else if (p[j] == ',' && comma_continues(p, j)) {
            // The comma counts as a position, which makes room for the separators: "###,###" has
            // 7, just enough for "999,999".
            ++f.int_positions;
            f.commas = true;
        } else {
            break;
        }
        ++j;
    }
    // Once a field has begun, the point belongs to it even with no '#' after it: "##." has no
    // decimals and prints 12 as "12.".
    if (j < p.size() && p[j] == '.') {
        f.point = true;
        ++j;
        while (j < p.size() && p[j] == '#') {
            ++f.decimals;
            ++j;
        }
    }
    if (j < p.size() && p[j] == '-') {
        f.trailing_minus = true;
        ++j;
    }
    f.length = j - i;
    return f;
}

// Length of the string field "\", blanks, "\" starting at i, or 0.
size_t text_field_at(std::string_view p, size_t i) {
    if (p[i] != '\\') return 0;
    size_t k = i + 1;
    while (k < p.size() && p[k] == ' ') ++k;
    return k < p.size() && p[k] == '\\' ? k - i + 1 : 0;
}

std::string fill_number_field(const NumberField& f, double v) {
    // The width of the field is ignored here, so a NaN comes out as "%NaN" in any picture.
    if (!std::isfinite(v)) return "%" + non_finite_text(v);
    const Digits d = seven_digits(std::fabs(v));
    // The digits from the highest integer position down to the last decimal, then
    // rounded half away from zero at that decimal.
    auto digit_at = [&](int power) {
        // Places above the first digit or past the seventh read as zero, so extra decimals in a
        // picture are filled with zeros.
        const int idx = d.exponent - power;
        return idx >= 0 && idx < kSignificant ? d.digits[static_cast<size_t>(idx)] : '0';
    };
    // Starting no lower than the units place gives seq a whole digit even for 0.05.
    const int high = std::max(d.exponent, 0);
    const int low = -f.decimals;
    std::string seq;
    for (int p = high; p >= low; --p) seq += digit_at(p);
    // With "#.##", 9.996 gives "999" and a next digit of 6. The carry makes that "000", a 1 goes
    // in front, and the value becomes 10.00, which is too wide and prints as "%10.00".
    if (digit_at(low - 1) >= '5') {
        size_t k = seq.size();
        while (k > 0 && seq[k - 1] == '9') seq[--k] = '0';
        if (k == 0)
            seq.insert(seq.begin(), '1');
        else
            ++seq[k - 1];
    }
    // The sign is decided after the rounding, when -0.001 in "#.##" has only zeros left in seq.
    const bool negative = v < 0 && seq.find_first_not_of('0') != std::string::npos;
    // Counted from the right, because a carry may have lengthened seq at the front.
    const size_t whole_len = seq.size() - static_cast<size_t>(f.decimals);
    std::string whole = seq.substr(0, whole_len);
    const std::string fraction = seq.substr(whole_len);
    // For a whole part of zeros alone the search gives npos, which min cuts to the size. The whole
    // part is then empty, and the lone-zero test below depends on that.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));

    if (f.commas && whole.size() > 3) {
        std::string grouped;
        for (size_t k = 0; k < whole.size(); ++k) {
            // A comma goes in where a multiple of three digits remains: 1234567 has six left at k
            // = 1 and three at k = 4, giving "1,234,567".
            if (k > 0 && (whole.size() - k) % 3 == 0) grouped += ',';
            grouped += whole[k];
        }
        whole = grouped;
    }
    const std::string sign = negative && !f.trailing_minus ? "-" : "";
    // A lone zero before the point is shown when there is room for it.
    if (whole.empty() && (!f.point || static_cast<int>(sign.size()) + 1 <= f.int_positions))
        whole = "0";
    std::string int_text = sign + whole;
    std::string out;
    // A leading minus takes up one of the positions; a trailing one has its own place and does not
    // affect the fit.
    if (static_cast<int>(int_text.size()) > f.int_positions)
        out = "%" + int_text;
    else
        out = std::string(static_cast<size_t>(f.int_positions) - int_text.size(), ' ') + int_text;
    if (f.point) out += "." + fraction;
    if (f.trailing_minus) out += negative ? '-' : ' ';
    return out;
}

std::string fill_text_field(size_t width, std::string_view text) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

std::string number_text(double v) {
    if (!std::isfinite(v)) return (std::isnan(v) || v > 0 ? " " : "") + non_finite_text(v);
    const std::string body = unsigned_text(std::fabs(v));
    // The comparison with "0" keeps the minus off a negative value that vanished in single
    // precision, such as -1E-50.
    return (v < 0 && body != "0" ? "-" : " ") + body;
}

std::string number_item(double v) {
    return number_text(v) + " ";
}

std::string score_number(double v) {
    std::string s = number_text(v);
    if (s[0] == ' ') s.erase(0, 1);
    return s;
}

std::string format_using(std::string_view picture, std::initializer_list<UsingValue> values) {
    // These point into the caller's list, which lasts for the whole call. With one queue per kind,
    // the order of the values matters only within a kind.
    std::vector<const UsingValue*> texts, numbers;
    for (const UsingValue& u : values) (u.is_text ? texts : numbers).push_back(&u);
    size_t next_text = 0, next_number = 0;
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        // The two kinds of field start with different characters, so the order of these tests does
        // not matter. Each branch that goes on moves i forward by at least one.
        if (const auto f = number_field_at(picture, i)) {
            if (next_number == numbers.size()) break;
            out += fill_number_field(*f, numbers[next_number++]->number);
            i += f->length;
        } else if (const size_t w = text_field_at(picture, i)) {
            if (next_text == texts.size()) break;
            out += fill_text_field(w, texts[next_text++]->text);
            i += w;
        } else {
            out += picture[i++];
        }
    }
    return out;
}

std::string format_number(std::string_view picture, double v) {
    return format_using(picture, {UsingValue(v)});
}

std::string format_text(std::string_view picture, std::string_view text) {
    return format_using(picture, {UsingValue(text)});
}

// Writes `out` only when it returns true.
bool parse_number(std::string_view text, double& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string mantissa;
    int point_at = -1;  // digits before the point
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            mantissa += c;
        } else if (c == '.' && point_at < 0) {
            point_at = static_cast<int>(mantissa.size());
        } else {
            break;
        }
    }
    if (mantissa.empty()) return false;
    if (point_at < 0) point_at = static_cast<int>(mantissa.size());
    long exponent = 0;
    // A letter with no digits after it leaves the exponent at 0, so "5E" reads as 5.
    if (i + 1 < text.size() &&
        (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        bool exp_negative = false;
        if (text[j] == '+' || text[j] == '-') exp_negative = text[j++] == '-';
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            // Digits past the limit are still consumed but no longer added, which keeps the
            // exponent below a million.
            for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            if (exp_negative) exponent = -exponent;
        }
    }
    const size_t first = mantissa.find_first_not_of('0');
    // Zero is settled before the range tests, so "0E999" is zero and not a failure.
    if (first == std::string::npos) {
        out = 0;
        return true;
    }
    // value = 0.<significant digits> x 10^scale
    const long scale = point_at - static_cast<long>(first) + exponent;
    // "12.5" has the mantissa "125" and scale 2. "0.004" has the mantissa "0004", point_at 1 and
    // first 3, so its scale is -2.
    if (scale > 40) return false;  // far beyond a single-precision number
    if (scale < -60) {
        out = 0;
        return true;
    }
    // "12.5" becomes "0.125e2", a form both conversions below accept whatever exponent letter the
    // text used.
    std::string clean = "0." + mantissa.substr(first) + "e" + std::to_string(scale);
    double value = 0;
#if __cpp_lib_to_chars >= 201611L
    const auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        value = 0;  // underflow
    else if (res.ec != std::errc())
        return false;
#else
    char* end = nullptr;
    value = std::strtod(clean.c_str(), &end);
    if (end != clean.c_str() + clean.size()) return false;
#endif
    // The test of the scale is coarse: 5E38 has scale 39 and passes it, and is refused only here.
    if (value > FLT_MAX) return false;
    out = negative ? -value : value;
    return true;
}

}  // namespace gamepack
