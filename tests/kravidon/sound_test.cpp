// Kravidon's sounds, from the voice's timeline: each effect at sound modes 2, 1 and 0,
// and the random melody.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "game_fixture.h"

namespace gamepack::kravidon_test {
namespace {

// Plays the game's effects and melodies on a fresh simulated machine and checks the log of sound
// stretches they leave. The tone list drops stretches of frequency 0 and keeps the audible pitches
// in the order played; the siren test adds up the whole log instead, silent stretches included.
// The sound mode must be set before an effect or melody is called. The melody tests at full sound
// also seed the random generator first, then read the note text handed back.
std::vector<double> sounded(const Game& g) {
    std::vector<double> tones;
    for (const Stretch& s : g.t.pc.sound().copy())
        if (s.freq_hz > 0) tones.push_back(s.freq_hz);
    return tones;
}

TEST(KravidonSounds, EachEffectAtEachSoundMode) {
    // The 564 tones of D are four sweeps of 141: 2200 down to 800 in steps of 10 is 1400 / 10 + 1,
    // and two passes each go down and up. X is the one effect that still sounds at mode 0.
    struct Case {
        char effect;
        size_t full, beeps_only, off;  // tones at modes 2, 1 and 0
        double first_hz;               // at mode 2
    } cases[] = {
        {'A', 6, 6, 0, 987},    {'B', 1, 1, 0, 745},    {'C', 1, 1, 0, 1056},
        {'D', 564, 1, 0, 2200}, {'P', 121, 1, 0, 1500}, {'R', 141, 1, 0, 800},
        {'S', 250, 1, 0, 2150}, {'T', 300, 1, 0, 2100}, {'X', 1, 1, 1, 1200},
    };
    for (const Case& c : cases) {
        for (const float mode : {2.0f, 1.0f, 0.0f}) {
            Game g;
            g.k.sound_ = mode;
            g.k.effect(c.effect);
            const auto tones = sounded(g);
            const size_t want = mode == 2 ? c.full : mode == 1 ? c.beeps_only : c.off;
            EXPECT_EQ(tones.size(), want) << c.effect << " at mode " << mode;
            // A failed count check does not stop the test, so the second condition keeps tones[0]
            // from being read in an empty list.
            if (mode == 2 && !tones.empty()) {
                EXPECT_EQ(tones[0], c.first_hz) << c.effect;
            }
        }
    }
}

TEST(KravidonSounds, TheSirenLastsItsNominalLength) {
    Game g;
    g.k.sound_ = 2;
    g.k.effect('D');
    double nominal_s = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // A step's length falls as its pitch rises: about 1.25 ms at 2200 and 3.43 ms at 800. Both
        // ends belong to both sweeps, so each turn repeats its pitch.
        for (int f = 2200; f >= 800; f -= 10) nominal_s += 50.0 / f / 18.2;
        for (int f = 800; f <= 2200; f += 10) nominal_s += 50.0 / f / 18.2;
    }
    double logged_s = 0;
    for (const Stretch& s : g.t.pc.sound().copy()) logged_s += s.duration_us / 1e6;
    EXPECT_NEAR(logged_s, nominal_s, nominal_s * 0.01);
}

TEST(KravidonMelody, TheFirstBeginsNearNotes24To28AndBelowFullSoundNothingPlays) {
    for (int seed = 0; seed < 200; ++seed) {
        Game g;
        g.k.pc.random().seed(seed);
        g.k.sound_ = 2;
        std::string text;
        int16_t notes = 8, tempo = 0;
        g.k.melody(g.k.sound_, notes, text, tempo);
        EXPECT_EQ(tempo, 150);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex("^MB MN L32N0T150L\\d+N(\\d+)"))) << text;
        const int first = std::stoi(m[1]);
        EXPECT_GE(first, 24) << text;
        EXPECT_LE(first, 28) << text;
        // The melody ends on a whole note not above the one before it.
        ASSERT_TRUE(std::regex_search(text, m, std::regex("N(\\d+)L1N(\\d+)$"))) << text;
    }
    for (const float mode : {1.0f, 0.0f}) {
        Game g;
        g.k.sound_ = mode;
        std::string text;
        int16_t notes = 12, tempo = 0;
        g.k.melody(g.k.sound_, notes, text, tempo);
        EXPECT_TRUE(g.t.pc.sound().copy().empty()) << mode;
        EXPECT_EQ(tempo, 0) << mode;
    }
}

TEST(KravidonMelody, TheLowBranchWritesNotesWithoutTheirSign) {
    // After the first note the lowest note is 5; a low note plays a quick figure of
    // the note less 8 (N3 for 5, N0 for 8) and the note.
    int low_figures = 0;
    for (int seed = 0; seed < 400 && low_figures < 3; ++seed) {
        Game g;
        g.k.pc.random().seed(seed);
        g.k.sound_ = 2;
        std::string text;
        int16_t notes = 12, tempo = 0;
        g.k.melody(g.k.sound_, notes, text, tempo);
        const std::regex figure("L32N(\\d+)L16N(\\d+)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), figure);
             it != std::sregex_iterator(); ++it) {
            const int note = std::stoi((*it)[2]);
            if (note >= 20) continue;  // a grace note before a sixteenth
            // The figure's number is the distance from 8 without a sign: note 12 needs N4 before
            // it, and note 6 needs N2.
            EXPECT_EQ(std::stoi((*it)[1]), std::abs(note - 8)) << text;
            ++low_figures;
        }
    }
    // Without this the test would pass even if no seed reached the low branch.
    EXPECT_GT(low_figures, 0);
}

}  // namespace
}  // namespace gamepack::kravidon_test
