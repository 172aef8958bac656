#pragma once
// TURNGATE.DAT and TURNGATE.TOP: what the files hold, how they are read, and the fixed
// geometry of the board that the reader checks a board against.
//
// TURNGATE.DAT: title lines 1-23, the marker "<*>" on line 24, board rows 1-25 on
// lines 25-49 and "<END>" on line 50. Lines 24-50 are read as items: leading blanks
// skipped, the item ends at a comma (the rest of that line is dropped) and keeps its
// trailing blanks. Board rows are cut or padded with blanks to 80 characters.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamepack::turngate {

inline constexpr int kTitleLines = 23;
inline constexpr int kShownTitleLines = 19;
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
// The part of the board the figure moves in.
inline constexpr int kTopRow = 2, kBottomRow = 24, kLeftColumn = 2, kRightColumn = 69;
// The key slot of colour c is at row c - 3 of this column.
inline constexpr int kSlotColumn = 72;

inline constexpr int kGems = 23, kLocks = 12, kKeys = 6;

// Cell codes of the working board (CP437).
inline constexpr unsigned char kFloor = ' ';
inline constexpr unsigned char kVertical = 186;    // ║
inline constexpr unsigned char kHorizontal = 205;  // ═
inline constexpr unsigned char kEntrance = '*';
inline constexpr unsigned char kGem = 4;
inline constexpr unsigned char kFigure = 234;
inline constexpr unsigned char kKeyGlyph = 212;  // also the mark of a key held, in its slot
inline constexpr unsigned char kLockGlyph = 239;
inline constexpr unsigned char kPermanent = '#';  // in a key slot: that turnstile stays colour 3

struct Turnstile {
    int row, column, colour;
};
inline constexpr std::array<Turnstile, 12> kTurnstiles{{{6, 15, 9},
                                                        {4, 40, 10},
                                                        {7, 48, 11},
                                                        {7, 62, 12},
                                                        {13, 38, 13},
                                                        {14, 53, 9},
                                                        {16, 15, 14},
                                                        {16, 32, 10},
                                                        {18, 62, 11},
                                                        {20, 9, 12},
                                                        {21, 26, 13},
                                                        {21, 53, 14}}};

// The three parts of a turnstile in positions 1-4: the cell above the centre, the
// centre row from C-3 to C+3, the cell below (CP437).
struct TurnstileShape {
    std::string above, middle, below;
};
const TurnstileShape& turnstile_shape(int position);

// True when a turnstile in some position can cover the cell (rows and columns from 1).
bool covered_by_turnstile(int row, int column);

using Board = std::array<std::string, kRows>;  // rows 1-25 as [0..24], 80 characters each

enum class DataStatus {
    kOk,
    kBadMarker,  // no line 24, or line 24 is not "<*>": caught before the title shows
    kBadEnd,     // no line 50, or line 50 is not "<END>"
    kNoRoom,     // the board lacks blank cells for the gems, locks, keys and the figure
};

struct TurngateData {
    DataStatus status = DataStatus::kBadMarker;
    std::vector<std::string> title;  // lines 1-23 as far as the file has them
    Board board{};                   // filled whenever the end marker was read
};

// One item as the data file reader takes it from a line.
std::string read_item(std::string_view line);

// Reads the lines of TURNGATE.DAT (CP437, line ends removed); no lines at all when the
// file is missing.
TurngateData read_turngate_data(const std::vector<std::string>& lines);

// Whether a board has room for 23 gems, 12 locks, 6 keys and the figure: at least 41
// blank cells of the play area that no turnstile covers (locks and keys go only
// there, and gems may take them first) and at least 42 blank cells in all.
bool board_has_room(const Board& board);

// TURNGATE.TOP: the top score, the date and the time of the record.
// Reading takes the first item as a number, within what the panel's field for it
// shows; anything else gives nothing.
inline constexpr std::string_view kTopScoreField = " ###,###";
std::optional<double> read_top_score(std::string_view text);
std::string top_score_line(double score, std::string_view date, std::string_view time);

}  // namespace gamepack::turngate
