// The score screen before every game and the tally file of the ten best games: its
// rows on screen, the record of a game, the comparison after it, the disk question.
#include <algorithm>

#include "console/numfmt.h"
#include "console/program_exit.h"
#include "ecorama/ecorama.h"

namespace gamepack {

using namespace ecorama;

namespace {
// How long the end of a game stays when no key is pressed and no comparison follows.
constexpr int64_t kEndHoldUs = 5'000'000;
}  // namespace

// Loading, saving and the read-back check in SCORESCREEN all take their path from here, so they
// reach the same file. An empty tally_name_ stands for ECORA0.DAT but is not filled in, since this
// method is const.
std::string Ecorama::tally_path() const {
    return pc.files().score_file(tally_name_.empty() ? "ECORA0.DAT" : tally_name_, "ECORAMA.DAT");
}

bool Ecorama::LOADTALLY(std::string& file_name) {
    if (file_name.empty()) file_name = "ECORA0.DAT";
    const auto text = pc.files().read_text(tally_path(), FileKind::kScore);
    if (!text || !parse_tally(*text, tally_)) return false;
    // The list shown holds the games of the run that wait to be saved.
    take_unsaved(tally_);
    return true;
}

void Ecorama::take_unsaved(Tally& tally) const {
    const TallyRow last = tally.rows[0];
    for (const TallyRow& game : unsaved_games_) {
        if (std::find(tally.rows.begin() + 1, tally.rows.end(), game) != tally.rows.end()) continue;
        tally.rows[0] = game;
        sort_tally(tally);
    }
    tally.rows[0] = last;
}

Files::Saved Ecorama::SAVETALLY(std::string& file_name) {
    if (file_name.empty()) file_name = "ECORA0.DAT";
    pc.locate(25, 25, 0);
    pc.print("< I'm writing the tally file! >");
    // The list as the file holds it now, with a game that another program saved into
    // it since it was read, takes the games of the run that wait to be saved and this
    // game (row 0) in; without a readable file, the table in memory.
    const Files::Saved saved = pc.files().update(tally_path(), FileKind::kScore,
                                                 [this](const std::optional<std::string>& current) {
                                                     Tally now;
                                                     if (current && parse_tally(*current, now)) {
                                                         now.rows[0] = tally_.rows[0];
                                                         tally_ = now;
                                                     }
                                                     take_unsaved(tally_);
                                                     sort_tally(tally_);
                                                     return format_tally(tally_);
                                                 });
    if (saved == Files::Saved::kYes) unsaved_games_.clear();
    return saved;
}

// Moves screen_row down by one, so repeated calls stack their rows, and leaves column alone. With
// column 5 the seven fields start at columns 5, 25, 31, 38, 47, 55 and 67.
void Ecorama::TALLYROW(int16_t& screen_row, int16_t& column, int row) {
    const TallyRow& f = tally_.rows[static_cast<size_t>(row)];
    auto field_at = [&](int offset, const std::string& text) {
        pc.locate(screen_row, column + offset, 0);
        pc.print(text);
    };
    field_at(0, f[0]);
    field_at(20, f[1]);
    field_at(26, format_number("##", tally_number(f[2])));
    field_at(33, f[3]);
    field_at(42, format_number("#,###", tally_number(f[4])));
    field_at(50, f[5]);
    field_at(62, f[6]);
    ++screen_row;
}

// Replaces row 0 with seven texts in the order that TALLYROW prints by index. The date is the
// stored start date, but the time is that of this call.
void Ecorama::RECORDGAME(int player) {
    const Player& p = players_[static_cast<size_t>(player)];
    tally_.rows[0] = {p.name,
                      number_text(humans_allot_),
                      number_text(p.on_board),
                      kZones[static_cast<size_t>(p.type)].name,
                      number_text(p.score),
                      start_date_,
                      pc.time()};
}

void Ecorama::tally_report(const std::string& report) {
    blank_rows(25, 25, 80);
    pc.color(14, 0);
    at(25, 1, report);
    wait(3);
    blank_rows(25, 25, 80);
}

void Ecorama::stop_comparing() {
    compare_ = 0;
    tally_report("< The tally file " + tally_name_ +
                 " cannot be written here: scores are not compared >");
}

bool Ecorama::kept_for_later(Files::Saved saved) {
    if (saved != Files::Saved::kUnreadable && saved != Files::Saved::kNoLock) return false;
    tally_report("< The tally file " + tally_name_ +
                 (saved == Files::Saved::kNoLock ? " is in use" : " cannot be read") +
                 ": scores are kept for later >");
    return true;
}

void Ecorama::SCORESCREEN() {
    for (;;) {
        // 1.
        pc.color(7, 0);
        pc.cls();
        rack_drawn_ = false;
        GraphicsScreen& g = pc.graphics();
        g.box(0, 0, 639, 250, 15);
        g.box(2, 2, 637, 248, 15);
        // 2: the tally, and the disk question when it cannot be read.
        if (compare_ == 1 && !LOADTALLY(tally_name_)) {
            RECORDGAME(last_top_);
            for (;;) {
                pc.locate(25, 1, 0);
                pc.color(14, 0);
                pc.print(std::string(68, ' '));
                pc.locate(25, 10, 1);
                pc.print("< DISK ACCESS ERROR >  Is disk ready");
                ask();
                if (last_answer_ == "Y" || last_code_ == keycode::kEnter) break;
            }
            pc.color(7, 0);
            const Files::Saved saved = SAVETALLY(tally_name_);
            // A file that is there but cannot be read, or that another program keeps
            // locked, stays as it is: play goes on with the list in memory.
            if (kept_for_later(saved)) break;
            Tally check;
            const auto text = pc.files().read_text(tally_path());
            if (saved != Files::Saved::kYes || !text || !parse_tally(*text, check))
                stop_comparing();
            continue;
        }
        break;
    }
    // 3.
    tally_.rows[0][0] = "    Last Game:";
    highest_ = 1, lowest_ = 9999;
    // 4.
    pc.color(7, 0);
    at(2, 5, tally_.heading);
    at(3, 5, tally_.underline);
    // 5.
    int16_t screen_row = 4, column = 5;
    if (compare_ == 1) {
        for (int row = 10; row >= 0; --row) TALLYROW(screen_row, column, row);
        for (int row = 1; row <= 10; ++row) {
            const float v = static_cast<float>(tally_number(tally_.rows[row][4]));
            if (v > highest_) highest_ = v;
            if (v < lowest_) lowest_ = v;
        }
    } else {
        screen_row = 14;
        TALLYROW(screen_row, column, 0);
    }
    // 6.
    if (players_[1].name.empty()) MAKECURSORIMAGE();
    // 7.
    if (compare_ == 1) {
        at(16, 5, "The highest score to date is" + number_item(highest_) + ".");
        at(17, 5, "To qualify for the list, you must exceed" + number_item(lowest_) + ".");
    }
    // 8.
    pc.locate(25, 10, 1);
    pc.color(15, 0);
    pc.print("Are you ready to play");
    ask();
    if (last_answer_ == "N") {
        pc.set_screen(ScreenMode::kText);
        pc.color(7, 0);
        pc.cls();
        end_program();
    }
}

void Ecorama::hold_end_of_game() {
    // A look at the keys every 50 ms: a key is taken at once, and a recording of the
    // game holds a few hundred readings for the wait, not thousands.
    const int64_t until_us = pc.now_us() + kEndHoldUs;
    while (pc.now_us() < until_us) {
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        GETKEY(key, code, upper, digit);
        if (code != 0) {
            held_key_ = key;
            return;
        }
        wait(0.05);
    }
}

void Ecorama::COMPARESCORE(int top) {
    // 1. Without comparing nothing takes the place of the end of the game: it stays a
    // while first.
    RECORDGAME(top);
    if (compare_ != 1) hold_end_of_game();
    blank_rows(22, 25);
    if (compare_ != 1) return;
    // 2.
    const float s = players_[static_cast<size_t>(top)].score;
    const std::string& name = players_[static_cast<size_t>(top)].name;
    pc.locate(22, 10, 0);
    if (s > highest_ || s > lowest_) {
        pc.print((s > highest_ ? "CONGRATULATIONS!!!  " : "CONGRATULATIONS!  ") + name);
        pc.locate(23, 10, 0);
        for (int i = 0; i < 25; ++i) random_note(sound_, "MF", 45, 32, 32);
        pc.print(s > highest_ ? "You not only won, but you have the highest score."
                              : "Your score qualifies for the top ten highest scores.");
    } else {
        pc.print("SORRY!    You do not have a high score.");
    }
    const Files::Saved saved = SAVETALLY(tally_name_);
    if (saved == Files::Saved::kWriteFailed) {
        stop_comparing();
    } else if (saved != Files::Saved::kYes) {
        // The game (row 0, untouched) waits for the next save, and goes into the list in
        // memory, which stands for the file until then.
        unsaved_games_.push_back(tally_.rows[0]);
        sort_tally(tally_);
        kept_for_later(saved);
    }
}

}  // namespace gamepack
