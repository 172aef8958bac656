#pragma once
// The readers and writers of Ecorama's files, apart from the screen: ECORAMA.DAT
// (title art, the marker, the rules pages) and the tally files ECORA0.DAT to
// ECORA9.DAT (the ten best games). Pure functions, so that fuzz targets drive them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gamepack::ecorama {

constexpr int kTitleLines = 19;
constexpr int kSkippedLines = 4;
// The line that must follow the title and the skipped lines, and ends each page.
constexpr std::string_view kPageMarker = "<*>";
constexpr std::string_view kEndMarker = "<END>";

// ECORAMA.DAT as the start-up reads it, line by line.
struct EcoramaData {
    std::vector<std::string> title;  // up to 19 lines, as many as the file had
    bool marker_read = false;        // the file reached the marker field
    bool marker_ok = false;          // ... and it is "<*>"
    // The lines after the marker, up to and including "<END>".
    std::vector<std::string> rules;
    bool rules_end = false;  // "<END>" was found
};

// Splits the lines of ECORAMA.DAT into its parts. Never fails: what is missing is
// marked missing.
EcoramaData read_ecorama_data(const std::vector<std::string>& lines);

// The marker field of a line: the text up to the first comma, blanks trimmed.
std::string first_field(std::string_view line);

// ---- tally files

constexpr int kTallyRows = 11;  // row 0 the last game, rows 1 to 10 the list
constexpr int kTallyFields = 7;
using TallyRow = std::array<std::string, kTallyFields>;

struct Tally {
    std::string heading = "TOP TEN GAMES:     POPULATION    TYPE      SCORE    DATE       TIME";
    std::string underline = std::string(70, '\xcd');  // a line of "═"
    std::array<TallyRow, kTallyRows> rows{};
};

// Reads a tally file's text: a stream of fields separated by commas and line ends,
// blanks trimmed, the two header lines first, then rows 0 to 10 field by field, until
// a field "<END>". False (and the table as far as it was read) when the text has no
// "<END>" where it should be.
bool parse_tally(std::string_view text, Tally& tally);

// The tally file's text, CP437 with CR LF. A field is stored so that it reads back as
// one field: a comma becomes "¬", and a field that would read back as "<END>" is
// written "(END)".
std::string format_tally(const Tally& tally);

// The one bubble pass of the tally by score (field 4): a row 0 that beats row 1 rises
// to its place in the list, and the former lowest row ends up in row 0.
void sort_tally(Tally& tally);

// The number a tally field holds: its leading number, 0 for a non-number.
double tally_number(std::string_view field);

}  // namespace gamepack::ecorama
