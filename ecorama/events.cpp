// The events that strike a whole zone (HARVEST, FAMINE), the end of a turn with its
// over-population and the choice of the next player, and the end of a game.
#include <cmath>

#include "ecorama/ecorama.h"

namespace gamepack {

using namespace ecorama;

namespace {

// A whole number from random x scale, drawn again until it lies in 1..high.
int whole_draw(Random& random, double scale, int high) {
    // Unsuitable values are drawn again, not clamped, so the edges do not come up more often. With
    // scale 11, a draw of 0.05 gives 0 and is repeated; 0.4 gives 4.
    int v = 0;
    do {
        v = static_cast<int>(std::floor(random.next() * scale));
    } while (v < 1 || v > high);
    return v;
}

}  // namespace

// Shows the title, spins for a zone and announces the outcome, for HARVEST and FAMINE alike. Only
// the zone, 1 to 6, goes back: markers, scores and moves are left to the caller.
int16_t Ecorama::strike_zone(const char* title, int colour, int notes, int base, int spin_column,
                             const char* spin_text, const char* outcome) {
    // 1.
    pc.locate(22, 1, 0);
    pc.color(colour, 0);
    pc.print_line(title);
    for (int i = 0; i < notes; ++i) random_note(sound_, "MB", base, 32, 32);
    wait(2);
    SHOWRACK(0);
    // 2.
    pc.locate(24, spin_column, 0);
    pc.color(15, 0);
    pc.print_line(spin_text);
    int16_t zone = 0;
    // SPIN can also stop on 0 or 7, the values TAKETURN turns into HARVEST and FAMINE. Neither is
    // a zone, so the whole spin is repeated.
    do {
        SPIN(sound_, zone);
    } while (zone < 1 || zone > 6);
    // 3.
    pc.color(15, 0);
    blank_rows(23, 25);
    pc.locate(22, 23, 0);
    pc.print("All creatures in the ");
    pc.color(kZones[static_cast<size_t>(zone)].colour, 0);
    pc.print(kZones[static_cast<size_t>(zone)].name);
    pc.color(15, 0);
    pc.print_line(outcome);
    wait(2);
    return zone;
}

// Markers in the zone give their size to their owner as moves, which he spends on new markers
// first and on growth afterwards. One move buys one marker or one step of growth, while a move
// across the board costs the marker's size.
void Ecorama::HARVEST() {
    const int16_t zone = strike_zone("It's HARVEST time!", 10, 10, 45, 1,
                                     "Spinning again for zones where the happy event has occurred.",
                                     " may reproduce.");
    // 4.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const int o = static_cast<int>(owner_[r][c]);
            if (o >= 1 && o <= kMaxPlayers && in_zone(r, c, zone))
                players_[static_cast<size_t>(o)].moves += size_[r][c];
        }
    }
    cursor_row_ = 9, cursor_column_ = 4;
    // 5: from the current player through the slots once.
    for (int n = 0; n < player_count_; ++n) {
        // Slots count from 1, so the sum is made from 0 and shifted back. With current_ 3 of 4
        // players, n = 0 to 3 gives 3, 4, 1, 2.
        const int16_t who = static_cast<int16_t>((current_ - 1 + n) % player_count_ + 1);
        Player& p = players_[static_cast<size_t>(who)];
        if (!(p.moves > 0)) continue;
        if (is_computer(who)) {
            // All his moves are scored before one is spent, so those left over when nothing can
            // grow still count.
            p.score += p.moves;
            Random& random = pc.random();
            while (p.moves > 0) {
                // Looked at afresh on each pass: the computer places while it has a reserve and
                // grows once that is empty. can_grow_any also proves that it owns a marker,
                // without which the draw for an own cell would not end.
                const bool placing = p.reserve > 0;
                // Growing ends when no marker of his can grow.
                if (!placing && !can_grow_any(who)) break;
                int16_t r = 0, c = 0;
                do {
                    r = static_cast<int16_t>(whole_draw(random, 23, kRows));
                    c = static_cast<int16_t>(whole_draw(random, 11, kColumns));
                } while (placing ? owner_[r][c] != 0 : owner_[r][c] != who);
                pc.locate(24, 1, 0);
                pc.color(15, 0);
                wait(1);
                if (placing) {
                    pc.print("I'm reproducing my markers.");
                    BEEPS(sound_, in(1.0f));
                    // Taken off before PLACEMARKER, because that redraws the rack, which shows the
                    // moves.
                    p.moves -= 1;
                    PLACEMARKER(who, 1, r, c);
                } else {
                    pc.print("I'm increasing my markers.  ");
                    INCREASE(in(int16_t{who}), r, c);
                }
            }
            SHOWRACK(0);
            continue;
        }
        SHOWRACK(who);
        pc.locate(24, 1, 0);
        pc.color(15, 0);
        p.score += p.moves;
        pc.print(p.name + ", position circle and press <ENTER> to add markers " +
                 "until your moves are used or you have no markers left.");
        if (p.reserve > 0) {
            while (p.moves > 0 && p.reserve > 0) {
                int16_t key = 0;
                PICKCELL(cursor_row_, cursor_column_, key);
                if (key == keycode::kEnter && owner_[cursor_row_][cursor_column_] == 0) {
                    BEEPS(sound_, in(1.0f));
                    p.moves -= 1;
                    PLACEMARKER(who, 1, cursor_row_, cursor_column_);
                }
            }
        }
        if (p.moves > 0 && !(p.reserve > 0)) {
            p.score += p.moves;
            blank_rows(23, 25);
            pc.locate(24, 1, 0);
            pc.print_line(p.name + ", position the circle and press <SPACE> to");
            pc.print("increase marker sizes until your moves are gone.");
            // Growing ends when no marker of his can grow.
            while (p.moves > 0 && can_grow_any(who)) {
                int16_t key = 0;
                PICKCELL(cursor_row_, cursor_column_, key);
                if (key == keycode::kSpace && owner_[cursor_row_][cursor_column_] == who) {
                    int16_t r = cursor_row_, c = cursor_column_;
                    INCREASE(in(int16_t{who}), r, c);
                }
            }
        }
        blank_rows(23, 25);
    }
    // 6.
    ALARM(sound_);
    pc.clear_keys();
    forget_clicks();
    pc.color(15, 0);
    std::string key;
    int16_t row = 25, width = 68;
    PRESSKEY(key, row, width);
}

// Takes the markers of the zone off the board through REMOVEMARKER, which returns them to their
// owners' reserves. Scores stay as they are, and a player who loses his last marker is noticed
// only in ENDTURN.
void Ecorama::FAMINE() {
    const int16_t zone =
        strike_zone("FAMINE has struck!", 12, 8, 20, 10,
                    "Spinning again for zones effected by the disaster.", " must perish.");
    // 4.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const int o = static_cast<int>(owner_[r][c]);
            if (o < 1 || o > kMaxPlayers || !in_zone(r, c, zone)) continue;
            int16_t who = 0;
            REMOVEMARKER(who, r, c);
            tones.sound(400, 2);
            wait(0.4);
        }
    }
    // 5.
    cursor_row_ = 9, cursor_column_ = 4;
    pc.color(15, 0);
    std::string key;
    int16_t row = 25, width = 68;
    PRESSKEY(key, row, width);
}

// False means the game is over and end_code_ says how, in the form ENDGAME reads; true means
// current_ is the next player. Over-population is settled first, because a removal can take a
// player's last marker.
bool Ecorama::ENDTURN() {
    // 1: over-population.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const int o = static_cast<int>(owner_[r][c]);
            // A marker of 6 stays, one of 7 goes. A jump or a harvest can bring a marker past 6
            // during the turn, and it lives until this point.
            if (o < 1 || o > kMaxPlayers || !(size_[r][c] > 6)) continue;
            blank_rows(22, 25);
            pc.locate(23, 10, 0);
            pc.print_line("Sorry, " + players_[static_cast<size_t>(o)].name +
                          ", over population has occurred!");
            wait(1);
            int16_t who = 0;
            REMOVEMARKER(who, r, c);
            tones.sound(400, 2);
            tones.sound(425, 2);
            tones.sound(400, 2);
            wait(1);
        }
    }
    // 2: survivors.
    int alive = 0, last = 0;
    for (int i = 1; i <= player_count_; ++i) {
        // Only markers on the board count; a player with nothing but a reserve is out.
        if (players_[static_cast<size_t>(i)].on_board > 0) {
            ++alive;
            last = i;
        }
    }
    if (alive == 0) {
        end_code_ = kNobodySurvived;
        return false;
    }
    // A lone player is always the only one alive, so without the second test his game would end
    // after one turn.
    if (alive == 1 && player_count_ > 1) {
        end_code_ = last;
        return false;
    }
    // 3: the next player with markers on the board.
    int next = current_;
    for (int n = 0; n < player_count_; ++n) {
        // Wraps from the last slot to the first: 4 % 4 + 1 is 1. Somebody is alive at this point,
        // so the search finds him within one round.
        next = next % player_count_ + 1;
        if (players_[static_cast<size_t>(next)].on_board > 0) break;
    }
    current_ = static_cast<int16_t>(next);
    return true;
}

// Tells three endings apart: kNobodySurvived, a slot number for the only survivor, and any other
// code for a game broken off by the current player. Afterwards reserve holds scores and no longer
// counts markers.
void Ecorama::ENDGAME(int end_code) {
    // 1. Row 22 too: the title of the event that ended the game would stand beside
    // the end's own message.
    pc.color(15, 0);
    blank_rows(22, 25);
    SHOWRACK(0);
    if (end_code == kNobodySurvived) {
        pc.locate(22, 20, 0);
        pc.color(12, 0);
        pc.print("All creatures in the Biosphere have expired.");
    } else if (end_code >= 1 && end_code <= kMaxPlayers) {
        Player& p = players_[static_cast<size_t>(end_code)];
        pc.locate(22, 20, 0);
        pc.color(15, 0);
        pc.print("The only survivor in the Biosphere is " + p.name);
        pc.locate(23, 20, 0);
        pc.print("Ecorama declares ");
        pc.color(kZones[static_cast<size_t>(p.type)].colour, 0);
        pc.print(p.name);
        pc.color(15, 0);
        pc.print(" the WINNER!");
        p.score += 50;
    } else {
        pc.locate(22, 20, 0);
        pc.color(15, 0);
        pc.print("GAME TERMINATED BY " + players_[static_cast<size_t>(current_)].name + "!  ");
    }
    // 5.
    for (int i = 1; i <= kMaxPlayers; ++i)
        players_[static_cast<size_t>(i)].reserve = players_[static_cast<size_t>(i)].score;
    // SHOWRACK prints reserve, which is why the scores were copied there, after the winner's 50
    // points were added.
    SHOWRACK(0);
    pc.locate(25, 1, 0);
    pc.color(7, 0);
    pc.print("The scores are displayed in the player rack.");
    for (int i = 0; i < 11; ++i) random_note(sound_, "MF", 10, 32, 32);
}

// A tie keeps the lower slot, since only a larger score replaces the best: 12, 30, 30 gives 2.
// When no score is above 0 the result is 0, and players are numbered from 1.
int Ecorama::top_scorer() const {
    int top = 0;
    float best = 0;
    for (int i = 1; i <= player_count_; ++i) {
        const float s = players_[static_cast<size_t>(i)].score;
        if (s > best) {
            best = s;
            top = i;
        }
    }
    return top;
}

}  // namespace gamepack
