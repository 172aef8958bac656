#include "tones/tones.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "support/test_machine.h"

namespace gamepack {
namespace {

using testing::TestMachine;

constexpr int64_t kSecondUs = 1'000'000;

TEST(Tones, ForegroundMusicReturnsWhenItsNotesHaveSounded) {
    TestMachine t;
    Tones voice(t.pc);
    voice.play("T120 O3 L4 A P4 A");
    EXPECT_EQ(t.pc.now_us(), 3 * kSecondUs / 2);
    const std::vector<Stretch> got = t.pc.sound().copy();
    const std::vector<Stretch> want = {
        {0, 440.0, 437'500},         {437'500, 0, 62'500},  // sound and articulation gap
        {500'000, 0, 500'000},                              // a rest has no gap
        {1'000'000, 440.0, 437'500}, {1'437'500, 0, 62'500},
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].start_us, want[i].start_us);
        EXPECT_NEAR(got[i].freq_hz, want[i].freq_hz, 0.01);
        EXPECT_EQ(got[i].duration_us, want[i].duration_us);
    }
    // The wait jumps through virtual time rather than polling its way along.
    EXPECT_LT(t.fe.pumps, 20u);
}

TEST(Tones, SoundAndBeepQueueWithoutGap) {
    struct Case {
        double freq_hz, ticks;
        double want_hz;   // in the timeline
        int64_t want_us;  // -1: nothing queued
    };
    const std::vector<Case> cases = {
        {440, 18.2, 440, kSecondUs},
        {2730, 0.1, 2730, 5495},
        {32000, 9.1, 0, kSecondUs / 2},  // the games' rests
        {32767, 1.4, 0, 76923},
        {20000, 18.2, 0, kSecondUs},
        {19999, 18.2, 19999, kSecondUs},
        {440, 0, 0, -1},
        {440, -5, 0, -1},
        {440, std::numeric_limits<double>::quiet_NaN(), 0, -1},
        {440, 1e300, 440, 3'600'824'176},  // capped at 65535 ticks
    };
    for (const Case& c : cases) {
        ::testing::Message label;
        label << c.freq_hz << " Hz for " << c.ticks << " ticks";
        SCOPED_TRACE(label);
        TestMachine t;
        t.fe.stop_us = 2 * 3600LL * kSecondUs;
        Tones voice(t.pc);
        voice.sound(c.freq_hz, c.ticks);
        const std::vector<Stretch> got = t.pc.sound().copy();
        if (c.want_us < 0) {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(t.pc.now_us(), 0);
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].freq_hz, c.want_hz);
        EXPECT_NEAR(got[0].duration_us, c.want_us, 1000);
        EXPECT_EQ(t.pc.now_us(), got[0].end_us());  // foreground: returns when sounded
    }

    TestMachine t;
    Tones voice(t.pc);
    voice.beep();
    ASSERT_EQ(t.pc.sound().copy().size(), 1u);
    EXPECT_EQ(t.pc.sound().copy()[0].freq_hz, 800.0);
    EXPECT_EQ(t.pc.now_us(), kSecondUs / 4);
}

TEST(Tones, BackgroundReturnsAtOnceUntilThirtyTwoNotesWait) {
    TestMachine t;
    Tones voice(t.pc);
    voice.play("MB T120 L4");
    std::string notes;
    for (int i = 0; i < Tones::kQueueNotes - 2; ++i) notes += "C";
    voice.play(notes);
    voice.sound(440, 18.2);  // a tone while background is on queues too
    voice.beep();
    EXPECT_EQ(t.pc.now_us(), 0);
    EXPECT_EQ(voice.waiting_notes(), 32);

    // The 33rd note waits until the first has finished (its gap included).
    voice.play("D");
    EXPECT_EQ(t.pc.now_us(), kSecondUs / 2);
    EXPECT_EQ(voice.waiting_notes(), 32);
    EXPECT_EQ(t.pc.sound().copy().back().end_us(),
              30 * kSecondUs / 2 + kSecondUs + kSecondUs / 4 + kSecondUs / 2);

    // One string of many notes makes room for each in turn: 8 more notes need 8 to finish.
    voice.play("CCCCCCCC");
    EXPECT_EQ(t.pc.now_us(), 9 * kSecondUs / 2);

    // Back in the foreground, a call waits for everything queued before it.
    voice.play("MF");
    EXPECT_EQ(t.pc.now_us(), t.pc.sound().end_us());
    EXPECT_EQ(voice.waiting_notes(), 0);
}

TEST(Tones, NotesQueuedAfterTheVoiceFellSilentStartNow) {
    TestMachine t;
    Tones voice(t.pc);
    voice.play("MB T120 O3 A");
    t.pc.wait_s(2);
    voice.play("A");
    const std::vector<Stretch> got = t.pc.sound().copy();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].start_us, 2 * kSecondUs);
    EXPECT_EQ(voice.waiting_notes(), 1);
}

}  // namespace
}  // namespace gamepack

namespace gamepack {
namespace {

// A real-time front end that wakes late from every sleep, as a loaded machine or a
// front end that sleeps in whole milliseconds does.
class SluggishFrontEnd : public FrontEnd {
  public:
    DisplayCaps caps() const override { return {}; }
    bool virtual_time() const override { return false; }
    void pump(Machine&) override {}
    void sleep_us(Machine&, int64_t us) override {
        std::this_thread::sleep_for(std::chrono::microseconds(us + 2'000));
    }
    void finish(Machine&, const ProgramExit&) override {}
};

TEST(Tones, InRealTimeShortForegroundTonesStayBackToBackWhenTheProgramWakesLate) {
    SluggishFrontEnd fe;
    Machine pc(fe, Clock(false, 12LL * 3600 * kSecondUs, {1990, 1, 1}), Files(FilePlaces{}));
    Tones voice(pc);
    // Twelve tones of 1.5 ms, each call returning before the next is queued.
    for (int i = 0; i < 12; ++i) voice.sound(1000 + 10 * i, 0.0273);
    const std::vector<Stretch> got = pc.sound().copy();
    ASSERT_EQ(got.size(), 12u);
    for (size_t i = 1; i < got.size(); ++i)
        EXPECT_EQ(got[i].start_us, got[i - 1].end_us()) << "silence before tone " << i;
}

}  // namespace
}  // namespace gamepack
