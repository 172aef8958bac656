// The computer player's choice of a move: a capture first, then a random safe step,
// then any step at all; its remarks; and giving up its moves when it is stuck.
#include "ecorama/ecorama.h"

namespace gamepack {

using namespace ecorama;

namespace {

// Picks the computer's move in phases, each tried only while row2 is still 0, the mark for no move
// found. The chosen marker travels in scan_row_ and scan_column_ and is handed to the caller at
// the very end, while anchor_row_ and stop_row_ carry the capture search from one call to the
// next. If row2 is still 0 on return, the computer has either given up its moves or set
// computer_quit_.
constexpr std::array<const char*, 5> kThinking{"", "I'm thinking!  ", "     Hmmmm!  ",
                                               "What to do?  ", "Maybe this one! "};
constexpr std::array<const char*, 5> kTrouble{"", "I think I'm in trouble!  ",
                                              "Not much to choose from!  ", "What do I do now?  ",
                                              "I'll try this one! "};
constexpr std::array<const char*, 4> kGivingUp{
    "", "I can't find a move!   ", "I don't know where to go!  ", "I need some help!  "};

// Slot 0 of each table is empty because the draws count from 1. A slot outside the table gives an
// empty text, as before the first DRAWEVENT if the draws are still 0.
template <size_t N>
const char* remark(const std::array<const char*, N>& texts, float slot) {
    const int i = static_cast<int>(slot);
    return i >= 1 && i < static_cast<int>(N) ? texts[static_cast<size_t>(i)] : "";
}

}  // namespace

void Ecorama::COMPUTERMOVE(int16_t& row, int16_t& column, int16_t& row2, int16_t& column2) {
    const int16_t me = current_;
    Player& p = players_[static_cast<size_t>(me)];
    auto other_player = [&](int r, int c) {
        const int o = static_cast<int>(owner_[r][c]);
        return o >= 1 && o <= kMaxPlayers && o != me;
    };
    // 1.
    pc.color(15, 0);
    pc.print("It's my move.   ");
    row2 = 0, column2 = 0;
    // 2.
    if (anchor_row_ == 0) {
        DRAWCELL(draws_);
        anchor_row_ = static_cast<int16_t>(draws_[19]);
        // This is left unwrapped on purpose of the test below: it must differ from the anchor row
        // for the search to run, as 20 does from 19.
        stop_row_ = static_cast<int16_t>(anchor_row_ + 1);
        scan_row_ = static_cast<int16_t>(anchor_row_ + 1 > kRows ? 1 : anchor_row_ + 1);
    }
    // 3: the capture search, from the scan row round to the anchor row.
    if (stop_row_ != anchor_row_) {
        int16_t r = scan_row_;
        bool found = false;
        while (r != anchor_row_ && !found) {
            for (int16_t c = 1; c <= kColumns && !found; ++c) {
                // A marker's size is what moving it costs, so it must not exceed the moves left.
                if (owner_[r][c] != me || size_[r][c] > p.moves) continue;
                for (int16_t d = 1; d <= 6 && !found; ++d) {
                    int16_t dir = d, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                    float parity = 0;
                    NEIGHBOURS(r, c, dir, parity, r1, c1, r2, c2);
                    // A capture jumps over another player's marker of equal or smaller size onto a
                    // free cell. A positive direction is required because the landing cell is the
                    // second step.
                    if (dir > 0 && other_player(r1, c1) && size_[r1][c1] <= size_[r][c] &&
                        owner_[r2][c2] == 0) {
                        row2 = r2, column2 = c2;
                        scan_row_ = r, scan_column_ = c;
                        found = true;
                    }
                }
            }
            if (!found) r = static_cast<int16_t>(r % kRows + 1);
        }
        // After a capture the anchor stays and scan_row_ keeps this row, so the next call resumes
        // here. After a full round r equals the anchor row, which was never searched itself.
        stop_row_ = r;
        if (!found) scan_row_ = r;
    }
    // 4: the random phase, over markers the moves can carry.
    if (row2 == 0) {
        pc.print(remark(kThinking, draws_[4]));
        for (int t = 0; t < computer_allot_ && row2 == 0; ++t) {
            DRAWCELL(draws_);
            const int16_t r = static_cast<int16_t>(draws_[19]);
            const int16_t c = static_cast<int16_t>(draws_[8]);
            if (owner_[r][c] != me || size_[r][c] > p.moves) continue;
            scan_row_ = r, scan_column_ = c;
            int danger = 0;
            int d = 1;
            while (d <= 6 && danger <= 6 && row2 == 0) {
                int16_t dir = static_cast<int16_t>(d), r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                float parity = 0;
                NEIGHBOURS(scan_row_, scan_column_, dir, parity, r1, c1, r2, c2);
                if (dir > 0 && owner_[r1][c1] == 0) {
                    if (other_player(r2, c2) || owner_[r2][c2] == kWater) {
                        ++danger;
                        // A risky step, with a rival or water beyond it, turns the search back,
                        // and the limit on danger is what ends it. If direction 1 is blocked and 2
                        // is risky, d swings between 1 and 2 until danger reaches 7.
                        d = d == 1 ? 4 : d - 1;
                        continue;
                    }
                    row2 = r1, column2 = c1;
                    break;
                }
                ++d;
            }
        }
        // The capture search came up empty, so the next call draws a new anchor row.
        anchor_row_ = 0;
    }
    // 5: the full scan.
    if (row2 == 0) {
        DRAWCELL(draws_);
        pc.print(remark(kTrouble, draws_[4]));
        movable_ = 0;
        failures_ += 1;
        bool found = false;
        for (int16_t r = 1; r <= kRows && !found; ++r) {
            for (int16_t c = 1; c <= kColumns && !found; ++c) {
                if (owner_[r][c] != me) continue;
                last_own_row_ = r, last_own_column_ = c;
                for (int16_t d = 1; d <= 6 && !found; ++d) {
                    int16_t dir = d, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                    float parity = 0;
                    NEIGHBOURS(r, c, dir, parity, r1, c1, r2, c2);
                    // A negative direction is enough here, because only the first step has to be
                    // on the board. movable_ is set even when the marker costs too much, so being
                    // short of moves does not count as being shut in.
                    if (dir != 0 && owner_[r1][c1] == 0) {
                        movable_ = 1;
                        failures_ = 1;
                        if (size_[r][c] <= p.moves) {
                            row2 = r1, column2 = c1;
                            found = true;
                        }
                    }
                }
            }
        }
        // When a move was found, the last own marker seen is the one that moves, since the scan
        // stops there.
        scan_row_ = last_own_row_, scan_column_ = last_own_column_;
    }
    // 6: giving up, or the end of a two-player game.
    if (row2 == 0) {
        bool ends = false;
        // A stuck call adds to failures_ here and in the full scan. Starting from 1 it goes to 3,
        // 5 and 7, so the third such call in a row ends a two-player game.
        if (p.on_board < 3 && p.moves >= size_[last_own_row_][last_own_column_]) {
            failures_ += 1;
            ends = movable_ == 0 && player_count_ == 2 && failures_ > 5;
        }
        if (ends) {
            computer_quit_ = true;
        } else {
            pc.color(14, 0);
            pc.print(remark(kGivingUp, draws_[3]));
            p.moves = 0;
            for (int i = 0; i < 3; ++i) tones.beep();
            wait(2);
        }
    }
    // 7.
    row = scan_row_, column = scan_column_;
}

}  // namespace gamepack
