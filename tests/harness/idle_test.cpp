// Idling in real time: a program waiting at a key poll wakes only when something is
// due (here the harness's next key), and one that watches the clock meanwhile at
// least once a tick of the PC's timer; a reading from before the wait does not count.
// Counted as the front end's sleeps, so the checks hold on a loaded machine too.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/headless/headless_front_end.h"
#include "console/machine.h"

namespace gamepack {
namespace {

class CountingFrontEnd : public HeadlessFrontEnd {
  public:
    using HeadlessFrontEnd::HeadlessFrontEnd;
    void sleep_us(Machine& pc, int64_t us) override {
        ++sleeps;
        HeadlessFrontEnd::sleep_us(pc, us);
    }
    int sleeps = 0;
};

// A real-time harness whose script types "a" at 1.5 s.
HarnessSettings real_time_with_a_key() {
    HarnessSettings settings;
    settings.virtual_time = false;
    std::string error;
    EXPECT_TRUE(parse_key_script("wait 1.5 \"a\"", settings.script, error)) << error;
    settings.tail_us = 5'000'000;
    return settings;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(Idle, AProgramWaitingForAKeySleepsUntilTheKeyIsDue) {
    CountingFrontEnd fe(real_time_with_a_key());
    Machine pc(fe, Clock(false, 0, {}), Files());
    const auto t0 = std::chrono::steady_clock::now();
    std::string key;
    while (key.empty()) key = pc.inkey();
    EXPECT_EQ(key, "a");
    const double waited_s = seconds_since(t0);
    EXPECT_GE(waited_s, 1.45);
    EXPECT_LT(waited_s, 1.9) << "the key is taken as soon as it is due, not a second later";
    // A few short polls first (the program may be busy between them), then one sleep
    // until the key.
    EXPECT_LT(fe.sleeps, 40);
}

TEST(Idle, AClockReadingBeforeTheWaitDoesNotMakeItATickByTickWait) {
    // As at a prompt shown after a tune: the tune's last note read the clock.
    CountingFrontEnd fe(real_time_with_a_key());
    Machine pc(fe, Clock(false, 0, {}), Files());
    pc.timer();
    pc.print("?");
    std::string key;
    while (key.empty()) key = pc.inkey();
    EXPECT_EQ(key, "a");
    EXPECT_LT(fe.sleeps, 40) << "the short polls and then a sleep a tick (about 57 in all) would "
                                "mean it watched the clock";
}

TEST(Idle, AProgramWatchingTheClockWakesEveryTickOfTheTimer) {
    CountingFrontEnd fe(real_time_with_a_key());
    Machine pc(fe, Clock(false, 0, {}), Files());
    const double start = pc.timer();
    double now = start;
    while (now < start + 1.0) {
        pc.inkey();
        now = pc.timer();
    }
    // It notices the second has passed within a tick of the timer (1/18.2 s)...
    EXPECT_LT(now - (start + 1.0), 0.055 + 0.1);
    // ...and sleeps about a tick at a time: neither a millisecond (a thousand sleeps)
    // nor until something else is due (a second: one sleep after the short polls).
    EXPECT_GE(fe.sleeps, 40);
    EXPECT_LT(fe.sleeps, 80);
}

}  // namespace
}  // namespace gamepack
