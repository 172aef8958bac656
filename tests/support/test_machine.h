#pragma once
// A virtual PC for unit tests: virtual time, a front end that does nothing but
// deliver the keys and mouse moves a test schedules, at the machine times given.
//
//   TestMachine t;                       // 12:00:00 on 01-01-1990, an EGA display
//   t.type("ab", 0.5);                   // 'a' at 0.5 s, 'b' 0.1 s after it
//   t.key(Key{0, scan::kUp}, 1.0);       // Up arrow at 1.0 s
//   t.pc.wait_s(2);                      // both are in the keyboard buffer now
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string_view>

#include "console/clock.h"
#include "console/files.h"
#include "console/frontend.h"
#include "console/keyboard.h"
#include "console/machine.h"

namespace gamepack::testing {

class TestFrontEnd : public FrontEnd {
  public:
    explicit TestFrontEnd(DisplayCaps caps) : caps_(caps) {}

    struct Event {
        int64_t at_us;
        std::function<void(Machine&)> apply;
    };

    DisplayCaps caps() const override { return caps_; }
    bool virtual_time() const override { return true; }
    void pump(Machine& pc) override {
        ++pumps;
        while (!events_.empty() && events_.front().at_us <= pc.now_us()) {
            auto apply = std::move(events_.front().apply);
            events_.pop_front();
            apply(pc);
        }
        // A limit on machine time, so a test of a loop that never ends fails instead of hanging.
        if (pc.now_us() >= stop_us) throw ProgramExit{ProgramExit::kHarnessStop, {}};
    }
    int64_t next_event_us() const override {
        return events_.empty() ? stop_us : std::min(events_.front().at_us, stop_us);
    }
    // Tests read the voice's whole timeline.
    int64_t sound_needed_from_us(const Machine&) const override {
        return std::numeric_limits<int64_t>::min();
    }
    void sleep_us(Machine&, int64_t) override {}
    void finish(Machine&, const ProgramExit&) override {}

    // Events must be scheduled in order of time.
    void schedule(int64_t at_us, std::function<void(Machine&)> apply) {
        events_.push_back(Event{at_us, std::move(apply)});
    }

    int64_t stop_us = 3600LL * 1'000'000;  // one virtual hour
    uint64_t pumps = 0;

  private:
    DisplayCaps caps_;
    std::deque<Event> events_;
};

struct TestMachine {
    explicit TestMachine(DisplayCaps caps = {}, int64_t start_of_day_us = 12LL * 3600 * 1'000'000,
                         CivilDate date = {1990, 1, 1}, FilePlaces places = {})
        : fe(caps), pc(fe, Clock(true, start_of_day_us, date), Files(places)) {
        fe.attach(pc);
    }

    // Schedules `text` (CP437 bytes) one character every `step_s` seconds from `at_s`.
    void type(std::string_view text, double at_s, double step_s = 0.1, uint16_t shift = 0) {
        for (unsigned char ch : text) {
            key(Key{ch, 0, shift}, at_s);
            at_s += step_s;
        }
    }
    void key(Key k, double at_s) {
        last_s_ = at_s;
        fe.schedule(us(at_s), [k](Machine& m) { m.input(InputEvent::key_press(k)); });
    }
    // Mouse: pointer and button bits from `at_s` on (makes the driver present).
    void mouse(int x, int y, int buttons, double at_s) {
        last_s_ = at_s;
        fe.schedule(us(at_s), [=](Machine& m) {
            m.mouse().installed = true;
            m.mouse().buttons = 3;
            m.input(InputEvent::pointer(x, y, buttons));
        });
    }
    // Pushes keys straight into the buffer now.
    void push_now(std::string_view text) {
        for (unsigned char ch : text) pc.input(InputEvent::key_press(Key{ch, 0, 0}));
    }

    static int64_t us(double s) { return static_cast<int64_t>(s * 1e6 + 0.5); }

    TestFrontEnd fe;
    Machine pc;

  private:
    double last_s_ = 0;
};

}  // namespace gamepack::testing
