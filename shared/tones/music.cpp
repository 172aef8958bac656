#include "tones/music.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace gamepack {

namespace {

constexpr int kLowestNote = 1;
constexpr int kHighestNote = 84;

// Semitones above C of the notes A to G.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool done() {
        skip_blanks();
        return at_ >= text_.size();
    }
    // The next character, upper case, after any blanks; 0 at the end.
    char peek() {
        skip_blanks();
        if (at_ >= text_.size()) return 0;
        const char ch = text_[at_];
        return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    char take() {
        const char ch = peek();
        if (at_ < text_.size()) ++at_;
        return ch;
    }
    bool take_if(char wanted) {
        if (peek() != wanted) return false;
        ++at_;
        return true;
    }
    // A decimal number, if one follows. Very long numbers saturate, so they still
    // clamp to the top of their command's range.
    std::optional<int> number() {
        const char first = peek();
        if (first < '0' || first > '9') return std::nullopt;
        int value = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            value = std::min(value * 10 + (text_[at_] - '0'), 1'000'000);
            ++at_;
        }
        return value;
    }
    // The factor of the dots that follow: each adds half of the previous addition.
    double dots() {
        double factor = 1.0, addition = 0.5;
        while (take_if('.')) {
            factor += addition;
            addition /= 2;
        }
        return factor;
    }

  private:
    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// A note or rest of length `length` (1 whole, 4 quarter, ...) stretched by `dots`.
int64_t length_us(const MusicState& state, int length, double dots) {
    const double whole_s = 4.0 * 60.0 / state.tempo;
    return std::llround(whole_s / length * dots * 1e6);
}

Note sounded(const MusicState& state, int note, int length, double dots) {
    const int64_t total = length_us(state, length, dots);
    const int64_t sound = std::llround(static_cast<double>(total) * state.articulation);
    return Note{note_frequency(note), sound, total - sound};
}

Note rest(const MusicState& state, int length, double dots) {
    return Note{0.0, length_us(state, length, dots), 0};
}

}  // namespace

double note_frequency(int n) {
    return 440.0 * std::pow(2.0, (n - 46) / 12.0);
}

std::vector<Note> parse_music(std::string_view music, MusicState& state) {
    // A state set up by hand still gives sound lengths.
    state.tempo = std::clamp(state.tempo, 32, 255);
    state.length = std::clamp(state.length, 1, 64);
    state.octave = std::clamp(state.octave, 0, 6);
    if (!(state.articulation > 0.0 && state.articulation <= 1.0)) state.articulation = 7.0 / 8.0;

    std::vector<Note> notes;
    Reader in(music);
    while (!in.done()) {
        const char command = in.take();
        if (command >= 'A' && command <= 'G') {
            int note = state.octave * 12 + kSemitone[command - 'A'] + 1;
            if (in.take_if('#') || in.take_if('+')) {
                ++note;
            } else if (in.take_if('-')) {
                --note;
            }
            // C flat at the bottom and B sharp at the top stay on the keyboard.
            note = std::clamp(note, kLowestNote, kHighestNote);
            const int length = std::clamp(in.number().value_or(state.length), 1, 64);
            notes.push_back(sounded(state, note, length, in.dots()));
            continue;
        }
        switch (command) {
            case 'N': {
                const auto n = in.number();
                if (!n) break;
                const int note = std::clamp(*n, 0, kHighestNote);
                const double dots = in.dots();
                notes.push_back(note == 0 ? rest(state, state.length, dots)
                                          : sounded(state, note, state.length, dots));
                break;
            }
            case 'P': {
                const auto n = in.number();
                if (!n) break;
                const int length = std::clamp(*n, 1, 64);
                notes.push_back(rest(state, length, in.dots()));
                break;
            }
            case 'O':
                if (const auto n = in.number()) state.octave = std::clamp(*n, 0, 6);
                break;
            case '<':
                state.octave = std::max(state.octave - 1, 0);
                break;
            case '>':
                state.octave = std::min(state.octave + 1, 6);
                break;
            case 'L':
                if (const auto n = in.number()) state.length = std::clamp(*n, 1, 64);
                break;
            case 'T':
                if (const auto n = in.number()) state.tempo = std::clamp(*n, 32, 255);
                break;
            case 'M': {
                // A mode is two letters; an unknown second letter is dropped with it.
                const char mode = in.peek();
                if (mode < 'A' || mode > 'Z') break;
                in.take();
                switch (mode) {
                    case 'F':
                        state.background = false;
                        break;
                    case 'B':
                        state.background = true;
                        break;
                    case 'N':
                        state.articulation = 7.0 / 8.0;
                        break;
                    case 'L':
                        state.articulation = 1.0;
                        break;
                    case 'S':
                        state.articulation = 3.0 / 4.0;
                        break;
                    default:
                        break;
                }
                break;
            }
            default:
                break;  // anything else, stray digits and dots included, is skipped
        }
    }
    return notes;
}

}  // namespace gamepack
