/*
 * Checks that parse_music turns music strings into the right pitches, sounding times and gaps, and
 * that note_frequency maps note numbers to pitches. The table tests parse one string per row with
 * a new MusicState, so a setting such as ML or T60 can't leak into the next row. Two further tests
 * keep one state across calls or fill it by hand, because parse_music both reads and updates it.
 * The parsed notes all go through expect_notes, which labels failures with the string and note
 * index.
 */
#include "tones/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gamepack {
namespace {

// Sound and gap together make up the note's full length: a quarter note at T120 lasts 60 / 120 =
// 0.5 s, which MN splits 7/8 to 1/8 into 0.4375 and 0.0625.
struct Expected {
    double freq_hz;  // 0 for a rest
    double sound_s;
    double gap_s;
};

struct Case {
    const char* music;
    std::vector<Expected> notes;
};

void expect_notes(const std::string& music, const std::vector<Note>& got,
                  const std::vector<Expected>& want) {
    // A wrong count ends this helper before the loop can index past the end of got; the caller
    // still goes on to its next row.
    ASSERT_EQ(got.size(), want.size()) << music;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(music + " note " + std::to_string(i));
        if (want[i].freq_hz == 0) {
            EXPECT_EQ(got[i].freq_hz, 0.0);
        } else {
            // Half a percent absorbs the rounding of the expected values, yet is far below the 6%
            // or so between neighbouring semitones, so a wrong note still fails.
            EXPECT_NEAR(got[i].freq_hz, want[i].freq_hz, want[i].freq_hz * 0.005);
        }
        EXPECT_NEAR(got[i].sound_us, want[i].sound_s * 1e6, 1.0);
        EXPECT_NEAR(got[i].gap_us, want[i].gap_s * 1e6, 1.0);
    }
}

// Each string from the state at program start: foreground, MN, T120, L4, O4.
TEST(ParseMusic, NotesFromAFreshState) {
    const double a3 = 440, c3 = 261.626, a_sharp3 = 466.164;
    // A first dot adds half the length and a second a quarter: A.. is 0.5 * 1.75 = 0.875 s.
    const std::vector<Case> cases = {
        {"T120 O3 L4 A", {{a3, 0.4375, 0.0625}}},
        {"A", {{880, 0.4375, 0.0625}}},  // octave 4 at the start
        {"o3 a", {{a3, 0.4375, 0.0625}}},
        {"ML O3 A", {{a3, 0.5, 0}}},
        {"MS O3 A", {{a3, 0.375, 0.125}}},
        {"MS MN O3 A", {{a3, 0.4375, 0.0625}}},
        {"ML O3 A8 A2 A1 A64", {{a3, 0.25, 0}, {a3, 1.0, 0}, {a3, 2.0, 0}, {a3, 2.0 / 64, 0}}},
        {"ML O3 L8 A A4 A", {{a3, 0.25, 0}, {a3, 0.5, 0}, {a3, 0.25, 0}}},
        {"ML O3 A. A.. A8.", {{a3, 0.75, 0}, {a3, 0.875, 0}, {a3, 0.375, 0}}},
        {"ML O3 A# A+ B- A-",
         {{a_sharp3, 0.5, 0}, {a_sharp3, 0.5, 0}, {a_sharp3, 0.5, 0}, {415.305, 0.5, 0}}},
        {"ML O3 C C- B#", {{c3, 0.5, 0}, {246.942, 0.5, 0}, {c3 * 2, 0.5, 0}}},
        {"ML N37 N46 N1 N84", {{c3, 0.5, 0}, {a3, 0.5, 0}, {32.703, 0.5, 0}, {3951.07, 0.5, 0}}},
        {"ML O3 < A > > A", {{220, 0.5, 0}, {880, 0.5, 0}}},
        {"T60 ML O3 A", {{a3, 1.0, 0}}},
        {"T240 O3 A", {{a3, 0.21875, 0.03125}}},
        // Rests: silence of their whole length, no gap, whatever the articulation.
        {"N0 P8 P4. MS L2 N0", {{0, 0.5, 0}, {0, 0.25, 0}, {0, 0.75, 0}, {0, 1.0, 0}}},
        // Blanks anywhere between the parts of a command.
        {"T 60 O 3 A 8 .", {{a3, 0.65625, 0.09375}}},
    };
    for (const Case& c : cases) {
        MusicState state;
        expect_notes(c.music, parse_music(c.music, state), c.notes);
    }
}

TEST(ParseMusic, NumbersOutOfRangeClamp) {
    // Tempo is held to 32..255 and length to 1..64, so T10 gives a quarter note of 60 / 32 = 1.875
    // s. The twenty-digit length is too big for a 64-bit integer and must still end up as 64, not
    // wrap round.
    const std::vector<Case> cases = {
        {"ML O9 C", {{2093.0, 0.5, 0}}},                           // octave 6
        {"ML O0 <<< C C-", {{32.703, 0.5, 0}, {32.703, 0.5, 0}}},  // octave 0; nothing below note 1
        {"ML O6 >> B B#", {{3951.07, 0.5, 0}, {3951.07, 0.5, 0}}},  // nothing above note 84
        {"ML T999 O3 A", {{440, 240.0 / 255 / 4, 0}}},
        {"ML T10 O3 A", {{440, 60.0 / 32, 0}}},
        {"ML T0 O3 A", {{440, 60.0 / 32, 0}}},
        {"ML L100 O3 A A0", {{440, 2.0 / 64, 0}, {440, 2.0, 0}}},
        {"ML N99 P0", {{3951.07, 0.5, 0}, {0, 2.0, 0}}},
        {"ML O3 A99999999999999999999", {{440, 2.0 / 64, 0}}},
    };
    for (const Case& c : cases) {
        MusicState state;
        expect_notes(c.music, parse_music(c.music, state), c.notes);
    }
}

TEST(ParseMusic, MalformedCommandsAreSkipped) {
    // In "A-- #A" only the first minus counts, and the stray minus and sharp are dropped. The
    // bytes \xff and \x80 are negative where char is signed, and must be skipped like other
    // unknown characters.
    const std::vector<Case> cases = {
        {"", {}},
        {"Z?;X=1 2.", {}},
        {"O ML A", {{880, 0.5, 0}}},              // O without a number leaves the octave
        {"T L N P ML A", {{880, 0.5, 0}}},        // likewise tempo, length, N and P
        {"MX MA O3 A", {{440, 0.4375, 0.0625}}},  // an unknown mode takes its letter with it
        {"M", {}},
        {"ML A-- #A", {{830.609, 0.5, 0}, {880, 0.5, 0}}},
        {"MLN", {}},
        {"O3 A\xff\x80 A", {{440, 0.4375, 0.0625}, {440, 0.4375, 0.0625}}},
    };
    for (const Case& c : cases) {
        MusicState state;
        expect_notes(c.music, parse_music(c.music, state), c.notes);
    }
}

TEST(ParseMusic, StatePersistsAcrossStrings) {
    MusicState state;
    EXPECT_TRUE(parse_music("MB ML T60 O2 L8", state).empty());
    EXPECT_TRUE(state.background);
    EXPECT_EQ(state.tempo, 60);
    EXPECT_EQ(state.length, 8);
    EXPECT_EQ(state.octave, 2);
    expect_notes("A", parse_music("A", state), {{220, 0.5, 0}});
    // Moves up from the octave 2 left by the first string, so the next A is 440 Hz; tempo 60 and
    // length 8 still hold, giving 0.5 s split 3/4 to 1/4 by MS.
    parse_music("> MS MF", state);
    EXPECT_FALSE(state.background);
    expect_notes("A", parse_music("A", state), {{440, 0.375, 0.125}});
}

TEST(ParseMusic, StateSetByHandOutOfRangeStillPlays) {
    MusicState state;
    state.tempo = 0;
    state.length = -3;
    state.octave = 40;
    state.articulation = -1;
    // The bad fields act as tempo 32, length 1, octave 6 and normal articulation: 60 / 32 * 4 =
    // 7.5 s, of which 7/8 sounds.
    expect_notes("A", parse_music("A", state), {{3520, 60.0 / 32 * 4 * 7 / 8, 60.0 / 32 * 4 / 8}});
}

// Twelve note numbers double the pitch, and 37 lies nine semitones below 46.
TEST(NoteFrequency, FollowsTheEqualTemperedScale) {
    EXPECT_DOUBLE_EQ(note_frequency(46), 440.0);
    EXPECT_DOUBLE_EQ(note_frequency(58), 880.0);
    EXPECT_NEAR(note_frequency(37), 261.626, 0.001);
}

}  // namespace
}  // namespace gamepack
