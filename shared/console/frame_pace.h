#pragma once
// When a front end shows its next frame: once the program has changed the picture
// since the frame before, or the front end must draw it again (a new size, an expose),
// and then at most about 60 times a second. A front end that sleeps wakes in time for
// the frame such a picture waits for.
#include <cstdint>

namespace gamepack {

class Machine;

class FramePace {
  public:
    static constexpr int64_t kFrameUs = 16'000;  // at most about 60 frames a second

    // Something waits to be shown: a picture the program changed, or a redraw.
    bool waiting(const Machine& pc) const;
    // The time for the next frame has come.
    bool due(const Machine& pc) const;
    // A sleep of `us`, cut short where something waits for its frame.
    int64_t sleep_us(const Machine& pc, int64_t us) const;

    // The front end must draw the picture again.
    void redraw() { redraw_ = true; }
    // The next frame takes the picture as changed, and draws it again.
    void renew(const Machine& pc);

    // A frame is shown now: whether the program changed the picture since the frame
    // before, and whether a redraw was asked for.
    struct Frame {
        bool picture_changed = false;
        bool redraw = false;
    };
    Frame show(const Machine& pc);

  private:
    uint64_t shown_serial_ = ~uint64_t{0};  // the picture of the last frame
    int64_t last_us_ = -kFrameUs;           // when it was shown
    bool redraw_ = true;
};

}  // namespace gamepack
