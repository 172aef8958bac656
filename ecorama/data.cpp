// ECORAMA.DAT's parts and the tally file's fields.
#include "ecorama/data.h"

#include <utility>

#include "modules/basic.h"

namespace gamepack::ecorama {

namespace {

// Turns the text of the two kinds of data file into structures and back without touching the disk
// or the screen. Reading never throws away what came before a fault: flags or a false result tell
// the caller how far the text went. What format_tally writes is shaped by how parse_tally splits
// and trims, so the two must change together.
std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

constexpr char kCommaStandIn = '\xaa';  // "¬"

}  // namespace

std::string first_field(std::string_view line) {
    // Without a comma, find gives npos and substr keeps the whole line.
    const size_t comma = line.find(',');
    return trim(line.substr(0, comma));
}

EcoramaData read_ecorama_data(const std::vector<std::string>& lines) {
    EcoramaData data;
    size_t at = 0;
    while (at < lines.size() && static_cast<int>(data.title.size()) < kTitleLines)
        data.title.push_back(lines[at++]);
    if (static_cast<int>(data.title.size()) < kTitleLines) return data;
    // The skip may run past the end, so the index is tested again before the marker is read.
    at += kSkippedLines;
    if (at >= lines.size()) return data;
    data.marker_read = true;
    data.marker_ok = first_field(lines[at++]) == kPageMarker;
    for (; at < lines.size(); ++at) {
        data.rules.push_back(lines[at]);
        // The whole line must match here, with no trimming, unlike the marker field above.
        if (lines[at] == kEndMarker) {
            data.rules_end = true;
            break;
        }
    }
    return data;
}

double tally_number(std::string_view field) {
    return basic::val(field);
}

bool parse_tally(std::string_view text, Tally& tally) {
    tally.rows = {};
    // Fields: separated by commas and line ends (CR LF, LF or CR).
    std::vector<std::string> fields;
    std::string field;
    bool pending = false;
    // That is 2 + 11 * 7 + 1 = 80 fields; splitting stops there, however long the text is.
    constexpr size_t kWanted = 2 + kTallyRows * kTallyFields + 1;
    for (size_t i = 0; i < text.size() && fields.size() < kWanted; ++i) {
        const char c = text[i];
        if (c == ',' || c == '\n' || c == '\r') {
            // The CR has already closed the field, so its LF must not add an empty one.
            if (c == '\n' && i > 0 && text[i - 1] == '\r') continue;
            fields.push_back(trim(field));
            field.clear();
            pending = false;
        } else {
            field += c;
            pending = true;
        }
    }
    // A last field without a separator still counts, but a text that ends in a separator adds no
    // empty field.
    if (pending && fields.size() < kWanted) fields.push_back(trim(field));
    size_t n = 0;
    auto next = [&](std::string& out) {
        if (n >= fields.size()) return false;
        out = fields[n++];
        return true;
    };
    std::string heading, underline;
    if (!next(heading) || !next(underline)) return false;
    if (heading == kEndMarker || underline == kEndMarker) return false;
    tally.heading = heading;
    tally.underline = underline;
    // The 77 table fields, and one more place where "<END>" must stand at the latest.
    for (int k = 0; k <= kTallyRows * kTallyFields; ++k) {
        std::string f;
        if (!next(f)) return false;
        if (f == kEndMarker) return true;
        // Field 9 goes to row 9 / 7 = 1, place 9 % 7 = 2. An early "<END>" leaves the remaining
        // places empty.
        if (k < kTallyRows * kTallyFields) tally.rows[k / kTallyFields][k % kTallyFields] = f;
    }
    return false;
}

std::string format_tally(const Tally& tally) {
    auto safe = [](std::string s) {
        for (char& c : s)
            if (c == ',') c = kCommaStandIn;
        // The comparison trims because parse_tally does: " <END>" would also end the table on
        // reading.
        if (trim(s) == kEndMarker) s = "(END)";
        return s;
    };
    std::string out = safe(tally.heading) + "\r\n" + safe(tally.underline) + "\r\n";
    for (const TallyRow& row : tally.rows) {
        for (int f = 0; f < kTallyFields; ++f) {
            out += safe(row[f]);
            out += f + 1 < kTallyFields ? "," : "\r\n";
        }
    }
    out += std::string(kEndMarker) + "\r\n";
    return out;
}

void sort_tally(Tally& tally) {
    // Rows 1 to 10 must already rise in score, the best in row 10. With 50 in row 0 above 20, 40
    // and 60, the pass gives 20, 40, 50, 60. An equal score does not swap, so a new game stays
    // below an older one with the same score.
    for (int i = 0; i <= 9; ++i) {
        if (tally_number(tally.rows[i][4]) > tally_number(tally.rows[i + 1][4]))
            std::swap(tally.rows[i], tally.rows[i + 1]);
    }
}

}  // namespace gamepack::ecorama
