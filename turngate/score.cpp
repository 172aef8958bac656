// The score in the side panel, the end of a game with its ranks and extra gems, and
// the top score kept in TURNGATE.TOP.
#include "console/numfmt.h"
#include "turngate/turngate.h"

namespace gamepack {

using namespace turngate;

namespace {

constexpr const char* kTopFile = "TURNGATE.TOP";
constexpr const char* kDataFile = "TURNGATE.DAT";

struct Rank {
    double from;
    int colour;
    const char* line;
};
// Kept from highest to lowest, because end_game takes the first rank the score reaches: 4200 fails
// 5000 and stops at 4000.
constexpr std::array<Rank, 4> kRanks{{
    {5000, 9, "            I'M SPEECHLESS!!!               "},
    {4000, 12, " FANTASTIC!  You've outdone a Master Ghost!!"},
    {3000, 15, "  FANTASTIC!  You've become a Master Ghost!!"},
    {2000, 14, " A Score over 2000 makes you a Senior Ghost!"},
}};

}  // namespace

void Turngate::write_number(int row, int column, double value, bool& wide, const char* picture,
                            const char* wide_picture) {
    // A score past the picture's 9,999 gets a wider field rather than being cut; the
    // narrow field blanks what a wide one left behind.
    std::string text;
    if (value > 9999) {
        text = format_number(wide_picture, value);
        wide = true;
    } else {
        text = format_number(picture, value);
        // The wide picture is two characters longer than the narrow one, so two blanks clear its
        // tail.
        if (wide) text += "  ";
        wide = false;
    }
    pc.locate(row, column, 0);
    pc.print(text);
}

void Turngate::status_display() {
    // The score is worked out afresh each time from the three counts. Five gems with no steps or
    // keys give 600 + 125 = 725.
    score_ = 600 - step_count_ + 25 * gem_count_ + 50 * key_count_;
    if (key_count_ == 6) score_ += 600;
    // The gem bonuses add up: 51 gems earn both 400 and 800, so with no steps or keys the score is
    // 600 + 1275 + 1200 = 3075.
    if (gem_count_ > 27) score_ += 400;
    if (gem_count_ > 50) score_ += 800;
    if (gem_count_ > 100) score_ += 1000;
    pc.color(15, 0);
    write_number(4, 73, score_, wide_score_, "#,###", "###,###");
    pc.color(2, 0);
    pc.locate(16, 73);
    pc.print(format_number("###", gem_count_));
    if (run_best_ > 0) {
        pc.color(15, 0);
        write_number(24, 73, run_best_, wide_best_, "#,###", "###,###");
    } else {
        // With no best score yet, the current score is taken as the best without being drawn; the
        // next call shows it.
        run_best_ = score_;
    }
}

void Turngate::read_top_score() {
    const std::string path = pc.files().score_file(kTopFile, kDataFile, false);
    const auto text = pc.files().read_text(path, FileKind::kScore);
    if (text) {
        if (const auto value = turngate::read_top_score(*text)) top_score_ = *value;
    }
    // A record of this run that is not saved yet stays the top score.
    if (unsaved_record_ && unsaved_record_->score > top_score_) top_score_ = unsaved_record_->score;
}

void Turngate::write_top_score() {
    if (!unsaved_record_) return;
    // A higher record that another program saved meanwhile stays. A save that cannot be
    // made now (the write fails, the file is there but cannot be read, its lock cannot
    // be had) leaves the old file, and the record waits for the end of a later game.
    const std::string path = pc.files().score_file(kTopFile, kDataFile, true);
    const TopRecord& record = *unsaved_record_;
    const auto saved =
        pc.files().update(path, FileKind::kScore, [&](const std::optional<std::string>& current) {
            const auto theirs = current ? turngate::read_top_score(*current) : std::nullopt;
            return theirs && *theirs > record.score ? *current : record.line;
        });
    if (saved == Files::Saved::kYes) unsaved_record_.reset();
}

bool Turngate::end_game() {
    const double s = score_;
    // 1.
    pc.color(14, 0);
    if (key_code_ == keycode::kEsc) {
        pc.locate(24, 54);
        pc.print(" GAME CANCELED BY PLAYER! ");
    }
    // 2-4.
    if (s > 0) {
        if (s > run_best_ && gem_count_ > 0) {
            pc.locate(24, 30);
            pc.print(" CONGRATULATIONS! ");
            fixed_tune(4);
        }
        pc.locate(25, 10);
        if (gem_count_ > 27 || key_count_ == 6) {
            int16_t count = 10;
            melody_maker(sound_, count, melody_text_, melody_tempo_);
        }
        if (key_count_ == 6) {
            pc.print(" YOU WIN!  YOU'VE GOT ALL OF THE KEYS! ");
        } else if (gem_count_ == extra_gems_ + 28) {
            pc.print(" SUCCESS!  YOU'VE GOT ALL OF THE GEMS! ");
        }
    } else {
        pc.locate(25, 10);
        ALARM(sound_);
    }
    if (gem_count_ < 1) {
        pc.print(" YOU'VE RUN OUT OF GEMS! ");
    } else if (s < 1) {
        pc.print(" YOUR SCORE IS NOW ZERO!  TRY AGAIN! ");
    }
    // 5-6.
    const Rank* rank = nullptr;
    for (const Rank& r : kRanks) {
        if (s >= r.from) {
            rank = &r;
            break;
        }
    }
    if (rank) {
        pc.color(rank->colour, 0);
        pc.locate(10, 17);
        pc.print(rank->line);
        pc.color(14, 0);
        pc.locate(11, 17);
        pc.print("  You'll have extra Gems to start next game. ");
        extra_gems_ += 5;
        fixed_tune(2);
    } else {
        extra_gems_ = 0;
    }
    // 7-9.
    pc.color(12, 0);
    pc.locate(19, 63, 0);
    pc.print_line(" TOP SCORE");
    pc.locate(20, 63);
    pc.print(format_number(kTopScoreField, top_score_));
    if (run_best_ < s) run_best_ = s;
    if (run_best_ > top_score_ && s > 2000) {
        top_score_ = run_best_;
        const char* line = " DOUBLE CONGRATULATIONS!  You have exceeded the top score! ";
        for (const int colour : {3, 5, 12}) {
            if (colour != 3) DELAY(in(Fixed(1)));
            pc.color(colour, 0);
            pc.locate(24, 7);
            pc.print(line);
        }
        fixed_tune(4);
        unsaved_record_ = TopRecord{top_score_, top_score_line(top_score_, pc.date(), pc.time())};
    }
    write_top_score();
    // 10.
    pc.color(10, 0);
    pc.locate(25, 55);
    pc.print(" Play again");
    std::string answer = key_text_;
    const bool default_no = answer == "N";
    int16_t upper = 0, code = 0;
    YESNO(answer, upper, code);
    key_text_ = answer;
    key_code_ = code;
    return answer == "Y" || (code == keycode::kEnter && !default_no);
}

}  // namespace gamepack
