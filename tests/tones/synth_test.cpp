/*
 * Checks the tone renderer and the two formats that carry its sound out, a WAV byte string and a
 * text log. Each rendering test lists stretches as start, pitch and length, in microseconds and
 * hertz, and examines the samples that come back through one helper. A window is named by an
 * absolute sample index and a count, so the same stretches can be rendered whole, in pieces or
 * from before time zero and compared. The format tests spell out the exact output for small
 * inputs.
 */
#include "tones/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/sound_timeline.h"

namespace gamepack {
namespace {

std::vector<int16_t> render(const std::vector<Stretch>& stretches, int64_t first, size_t count) {
    std::vector<int16_t> out(count, 1234);  // rendering overwrites whatever was there
    render_samples(stretches, first, out);
    return out;
}

int rising_zero_crossings(const std::vector<int16_t>& s) {
    int n = 0;
    // Only a step from below zero to zero or above counts, so -5, 0, 5 adds one and the rise out
    // of leading silence adds none.
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
    return n;
}

TEST(RenderSamples, SquareWaveAtTheStretchPitch) {
    for (double freq_hz : {55.0, 440.0, 1000.0, 2730.0}) {
        SCOPED_TRACE(freq_hz);
        // One second of tone from 0.5 s, silence around it.
        const std::vector<int16_t> s = render({{500'000, freq_hz, 1'000'000}}, 0, 2 * kSampleRate);
        const std::vector<int16_t> tone(s.begin() + kSampleRate / 2,
                                        s.begin() + 3 * kSampleRate / 2);
        // One rising crossing per period makes the count over one second equal the pitch; the
        // tolerance of 1 covers a period cut at either end.
        EXPECT_NEAR(rising_zero_crossings(tone), freq_hz, 1.0);
        const auto [lo, hi] = std::minmax_element(tone.begin(), tone.end());
        EXPECT_NEAR(*hi, 0.3 * 32767, 200);  // about 30 % of full scale
        EXPECT_NEAR(*lo, -0.3 * 32767, 200);
        EXPECT_TRUE(std::all_of(s.begin(), s.begin() + kSampleRate / 2 - 8,
                                [](int16_t v) { return v == 0; }));
        EXPECT_TRUE(
            std::all_of(s.end() - kSampleRate / 2 + 8, s.end(), [](int16_t v) { return v == 0; }));
    }
}

TEST(RenderSamples, EdgesRampInsteadOfClicking) {
    // A note, its gap and the next note, with edges off the sample grid.
    const std::vector<Stretch> voice = {
        {10'007, 440.0, 437'500}, {447'507, 0.0, 62'500}, {510'007, 523.25, 250'000}};
    const std::vector<int16_t> s = render(voice, 0, kSampleRate);
    int max_step = 0;
    for (size_t i = 1; i < s.size(); ++i) max_step = std::max(max_step, std::abs(s[i] - s[i - 1]));
    // The widest swing, low to high, spread over 8 samples.
    EXPECT_LE(max_step, 2 * 0.3 * 32767 / 8 + 2);
    // Together with the limit above, this pins the ramp at 8 samples: the largest step must be
    // near 2457, while a ramp of 4 would give about 4915 and one of 16 about 1229.
    EXPECT_GT(max_step, 2 * 0.3 * 32767 / 8 - 50);
    // Silent stretches render as silence.
    EXPECT_TRUE(std::all_of(s.begin() + 447'507LL * kSampleRate / 1'000'000 + 8,
                            s.begin() + 510'007LL * kSampleRate / 1'000'000 - 8,
                            [](int16_t v) { return v == 0; }));
}

TEST(RenderSamples, PiecesEqualTheWhole) {
    SoundTimeline timeline;
    int64_t now = 3'333;
    for (int i = 0; i < 12; ++i) {
        timeline.append(now, 200.0 + 97.0 * i, 40'000 + 1'013 * i);
        timeline.append(now, 0.0, 5'003);
    }
    // Laid end to end, the twelve pairs finish at 610,227 us, which leaves a hole with no stretch
    // up to 900,000. The condition is constant and yields 0 Hz, so a 10 ms rest precedes the last
    // tone.
    timeline.append(900'000, 32000.0 > 20000 ? 0.0 : 1.0, 10'000);
    timeline.append(900'000, 311.0, 77'777);
    const std::vector<Stretch> all = timeline.copy();
    const int64_t first = 100;
    const size_t count = kSampleRate;
    const std::vector<int16_t> whole = render(all, first, count);

    // In pieces of awkward sizes, as an audio device asks for them.
    std::vector<int16_t> pieces;
    size_t done = 0, size = 1;
    while (done < count) {
        const size_t n = std::min(size, count - done);
        // Nothing is handed from one call to the next, so wave phase and ramps must follow from
        // the stretches and the absolute index alone. The sizes run 1, 4, 13, 40 and so on, the
        // last cut to fit.
        const auto piece = render(all, first + static_cast<int64_t>(done), n);
        pieces.insert(pieces.end(), piece.begin(), piece.end());
        done += n;
        size = size * 3 + 1;
    }
    EXPECT_EQ(pieces, whole);

    // A window given only the stretches near it (plus a margin) renders the same.
    const int64_t from = first + 20'000, n = 4'410;
    // The margin of 5 ms is about 220 samples, far more than a ramp of 8, so a neighbour that
    // shapes the window's edge is still in the list.
    const auto near = timeline.between(from * 1'000'000 / kSampleRate - 5'000,
                                       (from + n) * 1'000'000 / kSampleRate + 5'000);
    EXPECT_EQ(render(near, from, n),
              std::vector<int16_t>(whole.begin() + 20'000, whole.begin() + 20'000 + n));

    // Before the first sample and with no stretches at all: silence.
    EXPECT_EQ(render(all, -500, 100), std::vector<int16_t>(100, 0));
    EXPECT_EQ(render({}, 0, 100), std::vector<int16_t>(100, 0));
}

TEST(RenderSamples, ImpossibleStretchesAreSilent) {
    const std::vector<Stretch> odd = {{0, -440.0, 10'000},
                                      {10'000, std::numeric_limits<double>::infinity(), 10'000},
                                      {20'000, std::numeric_limits<double>::quiet_NaN(), 10'000},
                                      {30'000, 440.0, 0}};
    // At 44,100 samples a second the 2,000 samples last about 45 ms, long enough to pass all four
    // stretches. The helper's filler value would show up if a skipped stretch left its samples
    // unwritten.
    EXPECT_EQ(render(odd, 0, 2'000), std::vector<int16_t>(2'000, 0));
}

uint32_t u32_at(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);  // little-endian host
    return v;
}
uint16_t u16_at(const std::string& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

TEST(WavBytes, HeaderAndLittleEndianSamples) {
    const std::vector<int16_t> samples = {1, -2, 32767, -32768};
    const std::string b = wav_bytes(samples);
    // Fatal on a mismatch, because the fixed offsets read below would run past the end of a
    // shorter string.
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(u32_at(b, 4), 36u + 8u);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32_at(b, 16), 16u);
    EXPECT_EQ(u16_at(b, 20), 1u);  // PCM
    EXPECT_EQ(u16_at(b, 22), 1u);  // mono
    EXPECT_EQ(u32_at(b, 24), 44100u);
    EXPECT_EQ(u32_at(b, 28), 88200u);
    EXPECT_EQ(u16_at(b, 32), 2u);
    EXPECT_EQ(u16_at(b, 34), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(u32_at(b, 40), 8u);
    // The explicit length keeps the zero bytes, at which a plain literal would end. Each sample is
    // stored low byte first: -2 is 0xFFFE, so fe comes before ff.
    EXPECT_EQ(b.substr(44), std::string("\x01\x00\xfe\xff\xff\x7f\x00\x80", 8));
    EXPECT_EQ(wav_bytes({}).size(), 44u);
}

TEST(SoundLogText, OneLinePerStretch) {
    const std::vector<Stretch> voice = {
        {0, 440.0, 437'500}, {437'500, 0.0, 62'500}, {12'345'678, 261.6256, 54'945}};
    // Each line holds start, pitch and length, with times in seconds to four decimals: 12,345,678
    // us becomes 12.3457.
    EXPECT_EQ(sound_log_text(voice),
              "0.0000 440.00 0.4375\n"
              "0.4375 0.00 0.0625\n"
              "12.3457 261.63 0.0549\n");
    EXPECT_EQ(sound_log_text({}), "");
}

}  // namespace
}  // namespace gamepack
