#pragma once
// KRAVIDON.DAT: a header up to the first line "<*>"; the title block (at most 25
// lines, ended by "<*>"); one skipped line; panel template lines 1 to 16 (their first
// character dropped, the next 80 kept); one skipped line; template lines 21 to 36 and
// 40 to 51; the two prompt lines; then the instruction section: one comma-delimited
// field, skipped, the option page and instruction pages 1 to 11, each at most 25
// lines ended by "<*>".
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace gamepack::kravidon {

inline constexpr int kPages = 11;
inline constexpr int kPageLines = 25;
inline constexpr int kTemplateLines = 52;  // indexed by the line's number: 1-16, 21-36, 40-51

struct KravidonData {
    // False when the file ends before its prompt lines: nothing after the title block
    // can be used.
    bool complete = false;
    std::vector<std::string> title;
    std::array<std::string, kTemplateLines> templates{};
    std::string prompt1, prompt2;
    // The instruction section, as far as the file holds it: the option page exists
    // when `option_page_read`, and pages 1 to pages.size() are whole. A page the file
    // ends inside is not among them.
    bool option_page_read = false;
    std::vector<std::string> option_page;
    std::vector<std::vector<std::string>> pages;
};

// Reads the lines of KRAVIDON.DAT (CP437, line ends removed).
KravidonData read_kravidon_data(const std::vector<std::string>& lines);

}  // namespace gamepack::kravidon
