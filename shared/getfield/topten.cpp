// The top-ten score box: the table of the game's score file, the current game, the
// player's name, and the rewrite of the file when a result earns a place.
#include <algorithm>
#include <limits>

#include "console/numfmt.h"
#include "getfield/scorefile.h"
#include "library.h"
#include "modules/basic.h"

namespace gamepack {

namespace {

constexpr std::string_view kEntryLine = "\\             \\  Score ###,###  Speed #.##  \\     \\";
constexpr int kTop = 4, kBottom = 20, kLeft = 5, kRight = 63;
constexpr int kBestSlot = 10;

}  // namespace

void Library::topten_read() {
    // A failure of an earlier call that no save has cleared keeps the table in memory.
    if (score_failed_) return;
    const auto lines = pc.files().read_lines(pc.files().score_file(score_file_, data_file, false),
                                             FileKind::kScore);
    if (!lines || !topten_take(*lines)) score_failed_ = true;
}

bool Library::topten_take(const std::vector<std::string>& lines) {
    std::array<ScoreRecord, kBestSlot> best_first;
    const size_t read = read_score_lines(lines, best_first);
    for (size_t i = 0; i < read; ++i) {
        ScoreRecord& r = best_first[i];
        table_[kBestSlot - i] = ScoreSlot{std::move(r.name), r.score, r.speed, std::move(r.date)};
    }
    // A file of fewer lines stops the reading there.
    return read == best_first.size();
}

void Library::topten_save() {
    score_failed_ = false;
    const std::string path = pc.files().score_file(score_file_, data_file, true);
    // This game, after any result of the run that could not be written before.
    std::vector<ScoreSlot> pending = unsaved_;
    pending.push_back(table_[0]);
    bool merged = false;
    const auto merge = [&](const std::optional<std::string>& current) {
        merged = true;
        // The file as it is now, with whatever another program saved into it since the
        // box read it, takes the new results among its own. Without a file the table in
        // memory stands for it, and already holds the run's earlier results.
        if (current) topten_take(Files::split_lines(*current));
        std::vector<ScoreSlot> ranked;  // best first
        for (int slot = kBestSlot; slot >= 1; --slot) ranked.push_back(table_[slot]);
        if (current)
            ranked.insert(ranked.end(), pending.begin(), pending.end());
        else
            ranked.push_back(table_[0]);
        // By score, an equal one ranking below the one already there; an unused slot
        // ranks below every result, so an empty line never pushes out a real entry.
        const auto rank = [](const ScoreSlot& s) {
            const bool unused = s.name.empty() && s.date.empty() && s.score == 0 && s.speed == 0;
            return unused ? -std::numeric_limits<float>::infinity() : s.score;
        };
        std::stable_sort(ranked.begin(), ranked.end(),
                         [&](const ScoreSlot& a, const ScoreSlot& b) { return rank(a) > rank(b); });
        std::string content;
        for (int slot = kBestSlot; slot >= 1; --slot) {
            const ScoreSlot& s = table_[slot] = ranked[static_cast<size_t>(kBestSlot - slot)];
            content += format_score_line(ScoreRecord{s.name, s.score, s.speed, s.date});
        }
        table_[0] = ranked[kBestSlot];  // the lowest of them drops out
        return content;
    };
    if (pc.files().update(path, FileKind::kScore, merge) == Files::Saved::kYes) {
        unsaved_.clear();
        return;
    }
    // Not saved now (the write failed, the file is there but cannot be read, or its lock
    // could not be had): the results wait for the next save, and the table in memory,
    // which stands for the file until then, holds them.
    if (!merged) merge(std::nullopt);
    score_failed_ = true;
    unsaved_ = std::move(pending);
}

void Library::topten_box(int top, int bottom, int left, int right, float frame, float text) {
    const std::string& box = shared.BOXDOUBLE;
    const int w = right - left;
    set_scheme(frame);
    pc.locate(top, left, 0);
    pc.print(box.substr(0, 1) + std::string(static_cast<size_t>(w + 2), box[1]) + box.substr(2, 1));
    for (int row = top + 1; row < bottom; ++row) {
        set_scheme(frame);
        pc.locate(row, left);
        pc.print(box.substr(3, 1) + " ");
        set_scheme(text);
        pc.print(std::string(static_cast<size_t>(w), ' '));
        set_scheme(frame);
        pc.locate(row, left + w + 2);
        pc.print(" " + box.substr(7, 1));
    }
    pc.locate(bottom, left);
    pc.print(box.substr(8, 1) + std::string(static_cast<size_t>(w + 2), box[9]) +
             box.substr(10, 1));
}

std::string Library::topten_entry(const ScoreSlot& slot, const std::string& name) const {
    return format_using(kEntryLine, {name, static_cast<double>(slot.score),
                                     static_cast<double>(slot.speed), slot.date});
}

void Library::TOPTEN(std::string& title, std::string& name, Fixed& speed, int16_t& score,
                     int16_t& best, float& frame_scheme, float& text_scheme) {
    if (!topten_called_) {
        topten_called_ = true;
        score_file_ = title.substr(0, 12) + ".TOP";
    }
    ScoreSlot& current = table_[0];
    if (!name.empty()) current.name = name;
    current.speed = static_cast<float>(speed.to_double());
    current.score = score;
    int16_t style = 7;
    DATETEXT(current.date, style);

    topten_read();

    // The box opens out from the middle of the screen.
    int top = 11, bottom = 13, left = 33, right = 35;
    for (;;) {
        topten_box(top, bottom, left, right, frame_scheme, text_scheme);
        int stopped = 0;
        if (--top < kTop) top = kTop, ++stopped;
        if (++bottom > kBottom) bottom = kBottom, ++stopped;
        if ((left -= 2) < kLeft) left = kLeft, ++stopped;
        if ((right += 2) > kRight) right = kRight, ++stopped;
        if (stopped == 4) break;
    }
    title = "[ " + title + " TOP TEN SCOREBOX ]";
    pc.locate(4, 20);
    pc.print(title);

    set_scheme(text_scheme);
    for (int slot = kBestSlot; slot >= 1; --slot) {
        pc.locate(6 + kBestSlot - slot, 9);
        pc.print(topten_entry(table_[slot], table_[slot].name));
    }
    set_scheme(frame_scheme);
    pc.locate(16, 9);
    pc.print(format_number("Best Score:###,###", best));
    if (table_[0].score > table_[1].score || score > best) {
        pc.locate(16, 9);
        pc.print("  CONGRATULATIONS!  ");
        float alarm = 2;
        ALARM(alarm);
    }
    set_scheme(text_scheme);
    pc.locate(17, 9);
    pc.print(topten_entry(table_[0], table_[0].name.empty() ? "Current Game" : table_[0].name));

    const bool ask = variant == LibraryVariant::kKravidon ? score > 0 : score != 0;
    if (name.empty() && ask) {
        pc.locate(19, 9);
        pc.print("Please enter your name: ");
        int16_t length = 15, mode = 0, row = static_cast<int16_t>(pc.csrlin()),
                column = static_cast<int16_t>(pc.pos()), position = 0;
        float field_scheme = 3;
        GETFIELD(shared.SCREENWIDTH, name, length, mode, row, column, position, field_scheme);
        set_scheme(text_scheme);
        pc.locate(19, 9);
        pc.print(std::string(50, ' '));
    }
    // A comma or a double quote would break the name's field of the score file.
    const std::string comma_mark = "\xAA";  // "¬"
    std::string stored;
    for (char c : name) {
        if (c == ',')
            stored += comma_mark;
        else
            stored += c == '"' ? '\'' : c;
    }
    name = stored;
    table_[0].name = name;

    set_scheme(2);
    pc.locate(19, 21);
    pc.print("<Press any <KEY> to continue >");
    {
        std::string key;
        int16_t code = 0, upper = 0, digit = 0;
        do {
            GETKEY(key, code, upper, digit);
        } while (code == 0);
    }

    if (score > table_[1].score && score > best) topten_save();
    if (score > best) best = score;
}

}  // namespace gamepack
