/*
 * Compares the machine's picture serial and frame clock with those kept from the last show. Show
 * checks neither waiting nor due, so the caller must.
 */
#include "console/frame_pace.h"

#include <algorithm>

#include "console/machine.h"

namespace gamepack {

bool FramePace::waiting(const Machine& pc) const {
    return pc.picture_serial() != shown_serial_ || redraw_;
}

bool FramePace::due(const Machine& pc) const {
    return pc.frame_us() - last_us_ >= kFrameUs;
}

int64_t FramePace::sleep_us(const Machine& pc, int64_t us) const {
    if (!waiting(pc)) return us;
    // Last frame at 100000, clock at 110000: at most 6000 remain; an overdue frame gives 0.
    return std::min(us, std::max<int64_t>(0, last_us_ + kFrameUs - pc.frame_us()));
}

void FramePace::renew(const Machine& pc) {
    // Differs from the current serial, so an unchanged picture still counts as changed.
    shown_serial_ = pc.picture_serial() - 1;
    redraw_ = true;
}

FramePace::Frame FramePace::show(const Machine& pc) {
    last_us_ = pc.frame_us();
    // Must be built before the two fields are overwritten below, or both answers would be false.
    const Frame frame{pc.picture_serial() != shown_serial_, redraw_};
    shown_serial_ = pc.picture_serial();
    redraw_ = false;
    return frame;
}

}  // namespace gamepack
