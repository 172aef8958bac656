// The ready-made sounds: what each plays at which setting, the level tone's clamp,
// and the random melody's tempo clamp, recording and closing note.
#include <gtest/gtest.h>

#include <regex>

#include "support/library_fixture.h"

namespace gamepack {
namespace {

using testing::LibraryOnMachine;

// Nothing is heard here: each sound call leaves stretches on the test machine's timeline, and the
// tests compare their frequencies and lengths, or the melody text that TUNE hands back. Arguments
// go by reference and may come back clamped, so values to be checked afterwards are named
// variables, and the others are wrapped in in(). Melody text goes through parse_melody, which
// splits it into opening, main notes and grace notes. The constant is one clock tick in
// microseconds, about 54,945 at 18.2 ticks a second.
constexpr double kTickUs = 1e6 / 18.2;

TEST(Sounds, WhatEachPlaysAndWhenItStaysSilent) {
    struct Case {
        const char* what;
        std::function<void(Library&)> play;
        std::vector<double> tones;
    } cases[] = {
        {"beeps off", [](Library& l) { l.BEEPS(in(0.0f), in(3.0f)); }, {}},
        {"no beeps", [](Library& l) { l.BEEPS(in(2.0f), in(0.0f)); }, {}},
        {"2.5 beeps are two", [](Library& l) { l.BEEPS(in(1.0f), in(2.5f)); }, {2000, 2000}},
        {"alarm", [](Library& l) { l.ALARM(in(1.0f)); }, {2700, 2000, 2500, 2000, 2500}},
        {"alarm off", [](Library& l) { l.ALARM(in(0.0f)); }, {}},
        {"clicks", [](Library& l) { l.CLICKS(in(2.0f), in(2.0f)); }, {2100, 2100}},
        {"clicks off", [](Library& l) { l.CLICKS(in(-1.0f), in(2.0f)); }, {}},
        {"tone", [](Library& l) { l.TONE(in(2.0f), in(int16_t{10})); }, {60, 537}},
    };
    for (const auto& c : cases) {
        // A new machine for each case, so the timeline holds only the tones of this call. An empty
        // list means that the call stayed silent.
        LibraryOnMachine m;
        c.play(m.lib);
        EXPECT_EQ(m.tones(), c.tones) << c.what;
    }
}

TEST(Sounds, DurationsInClockTicks) {
    LibraryOnMachine m;
    m.lib.ALARM(in(2.0f));
    const auto stretches = m.t.pc.sound().copy();
    // Ten stretches for five tones, because silences are recorded too. They add up to 0.4 + 4 *
    // 1.9 = 8 ticks, the total checked against the clock below.
    const double ticks[] = {0.1, 0.3, 1.2, 0.7, 1.2, 0.7, 1.2, 0.7, 1.2, 0.7};
    // Must stop the test on a mismatch, since the loop indexes ticks by the number of stretches.
    ASSERT_EQ(stretches.size(), std::size(ticks));
    for (size_t i = 0; i < stretches.size(); ++i)
        EXPECT_NEAR(stretches[i].duration_us, ticks[i] * kTickUs, 1.0) << i;
    // Foreground: the call returned when the alarm had sounded.
    EXPECT_NEAR(m.t.pc.now_us(), 8 * kTickUs, 10);
}

TEST(Tone, LevelIsClampedAndHandedBack) {
    struct Case {
        int16_t level, handed_back;
        // The tones follow the clamped level: 50 + level, then 37 + 50 * level. Level 55 gives 105
        // and 2787, level 0 gives 50 and 37. A level of -32768 is an edge case because its
        // positive counterpart does not fit in int16_t.
        std::vector<double> tones;
    } cases[] = {
        {-70, 55, {105, 2787}}, {55, 55, {105, 2787}}, {0, 0, {50, 37}}, {-32768, 55, {105, 2787}}};
    for (const auto& c : cases) {
        LibraryOnMachine m;
        int16_t level = c.level;
        m.lib.TONE(in(1.0f), level);
        EXPECT_EQ(level, c.handed_back);
        EXPECT_EQ(m.tones(), c.tones) << c.level;
    }
    LibraryOnMachine m;
    int16_t level = -70;
    m.lib.TONE(in(0.0f), level);
    EXPECT_EQ(level, -70);  // silent: nothing is touched
}

struct Melody {
    std::string opening;
    std::vector<int> lengths, pitches;  // the main notes
    std::vector<int> graces;            // pitch of the note each grace note goes with
};

// Splits a recorded melody into its opening and its notes; fails on anything else.
Melody parse_melody(const std::string& text) {
    Melody m;
    std::smatch head;
    // The lazy match ends the opening at the first "L32N0T" and its digits, so text in front of
    // that belongs to the opening.
    EXPECT_TRUE(std::regex_search(text, head, std::regex("^(.*?L32N0T\\d+)")));
    m.opening = head[1];
    std::string rest = text.substr(m.opening.size());
    // An optional grace note of length 32, then a main note. The anchor makes each match begin
    // where the last one ended, so unknown text stops the loop instead of being skipped.
    const std::regex piece("^(L32N(\\d+))?L(\\d+)N(\\d+)");
    std::smatch p;
    while (!rest.empty() && std::regex_search(rest, p, piece)) {
        m.lengths.push_back(std::stoi(p[3]));
        m.pitches.push_back(std::stoi(p[4]));
        if (p[1].matched) {
            // A grace note lies twelve steps, one octave, below the main note that follows it.
            EXPECT_EQ(std::stoi(p[2]), m.pitches.back() - 12);
            m.graces.push_back(m.pitches.back());
        }
        // The matches in p point into rest, so they must be read before this assignment replaces
        // the text.
        rest = p.suffix();
    }
    // Anything left over is text that is neither a grace note nor a main note.
    EXPECT_EQ(rest, "") << text;
    return m;
}

TEST(Tune, ClampsTheTempoAndRecordsTheFirstMelody) {
    LibraryOnMachine m;
    int16_t count = 0, tempo = 10;
    std::string melody = "record";
    m.lib.TUNE(in(1.0f), count, melody, tempo);
    // On the first call a count of 0 becomes 12 and the tempo is raised from 10 to 32. The melody
    // may run past twelve notes while it looks for a closing one, hence the lower bound on its
    // length.
    EXPECT_EQ(count, 12);
    EXPECT_EQ(tempo, 32);
    const Melody first = parse_melody(melody);
    EXPECT_EQ(first.opening, "MB MN L32N0T32");
    EXPECT_GE(first.pitches.size(), 12u);
    EXPECT_TRUE(m.lib.tones.state().background);

    // Later calls keep recording; a count of 0 now plays nothing but the opening.
    tempo = 300;
    count = 0;
    m.lib.TUNE(in(2.0f), count, melody, tempo);
    EXPECT_EQ(tempo, 255);
    EXPECT_EQ(count, 0);
    // An exact match: the new recording replaces the first melody and is not added to it.
    EXPECT_EQ(melody, "MB MN L32N0T255");

    // Off: nothing changes.
    tempo = 10;
    m.lib.TUNE(in(0.0f), count, melody, tempo);
    // 10 is below the lower limit of 32, so its survival shows that a silent call returns before
    // clamping.
    EXPECT_EQ(tempo, 10);
}

TEST(Tune, MelodiesStayInRangeAndCloseOnAWholeNoteNotAboveTheOneBefore) {
    for (int seed = 0; seed < 300; ++seed) {
        for (int16_t notes : {1, 2, 3, 12}) {
            LibraryOnMachine m;
            // Seeding before the call makes each melody repeatable, so the seed in a failure
            // message is enough to get it back.
            m.t.pc.random().seed(seed);
            int16_t count = notes, tempo = 120;
            std::string melody = "r";
            m.lib.TUNE(in(1.0f), count, melody, tempo);
            const Melody tune = parse_melody(melody);
            // Stops the test if there are too few notes, because n - 1 below would wrap around on
            // an empty list.
            ASSERT_GE(tune.pitches.size(), static_cast<size_t>(notes)) << seed;
            for (size_t i = 0; i < tune.pitches.size(); ++i) {
                EXPECT_GE(tune.pitches[i], 23);
                EXPECT_LE(tune.pitches[i], 55);
                EXPECT_GE(tune.lengths[i], 1);
                EXPECT_LE(tune.lengths[i], 16);
            }
            const size_t n = tune.pitches.size();
            EXPECT_EQ(tune.lengths[n - 1], 1) << "seed " << seed << " " << melody;
            // The first note of the run rises from pitch 0, so it never closes a melody.
            if (n >= 2) {
                EXPECT_LE(tune.pitches[n - 1], tune.pitches[n - 2]) << melody;
            }
            if (notes == 1) {
                // A count of 1 still gives two notes or more, as the first note cannot be the
                // closing one.
                EXPECT_GE(n, 2u) << melody;
            }
        }
    }
}

TEST(Tune, KravidonVariantPlaysTheCallersText) {
    LibraryOnMachine m(LibraryVariant::kKravidon);
    int16_t count = 3, tempo = 150;
    std::string melody = "MB";
    m.lib.TUNE(in(2.0f), count, melody, tempo);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(melody.rfind("MB MN L32N0T150", 0), 0u) << melody;
    // The caller's two letters are cut off first. What remains still parses, because the opening
    // may begin with any text.
    EXPECT_GE(parse_melody(melody.substr(2)).pitches.size(), 3u);
    EXPECT_TRUE(m.lib.tones.state().background);

    // A text empty on entry is played and emptied again.
    std::string empty;
    m.lib.TUNE(in(2.0f), count, empty, tempo);
    EXPECT_EQ(empty, "");
    EXPECT_FALSE(m.tones().empty());
}

}  // namespace
}  // namespace gamepack
