#pragma once
// The music-string language: notes A-G with sharps (# +) and flats (-), lengths,
// dots, octaves (O n, < >), tempo (T n), default length (L n), note numbers (N n),
// rests (P n), and the modes MF/MB (foreground/background), MN/ML/MS (normal 7/8,
// legato, staccato 3/4). Upper or lower case; blanks are ignored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gamepack {

struct MusicState {
    bool background = false;          // MB
    double articulation = 7.0 / 8.0;  // MN 7/8, ML 1, MS 3/4
    int tempo = 120;                  // quarter notes per minute
    int length = 4;                   // default length
    int octave = 4;
};

// One parsed note: its sounding part and the silence after it.
struct Note {
    double freq_hz;    // 0 for a rest
    int64_t sound_us;  // the sounding part (the whole length for a rest)
    int64_t gap_us;    // the articulation gap after it
};

// The frequency of note number n (1-84): 440 x 2^((n - 46) / 12) Hz, so N37 is middle C.
double note_frequency(int n);

// Parses a music string from `state`, updating it (the modes, tempo, length and octave
// persist between strings), and returns the notes in order. Malformed commands are
// skipped; numbers out of range are clamped to their command's range.
std::vector<Note> parse_music(std::string_view music, MusicState& state);

}  // namespace gamepack
