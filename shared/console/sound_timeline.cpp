#include "console/sound_timeline.h"

#include <algorithm>

namespace gamepack {

int64_t SoundTimeline::append(int64_t now_us, double freq_hz, int64_t duration_us) {
    std::lock_guard lock(mutex_);
    const int64_t start =
        stretches_.empty() ? now_us : std::max(now_us, stretches_.back().end_us());
    stretches_.push_back(Stretch{start, freq_hz, std::max<int64_t>(duration_us, 0)});
    return start;
}

int64_t SoundTimeline::end_us() const {
    std::lock_guard lock(mutex_);
    return stretches_.empty() ? 0 : stretches_.back().end_us();
}

std::vector<Stretch> SoundTimeline::copy() const {
    std::lock_guard lock(mutex_);
    return stretches_;
}

std::vector<Stretch> SoundTimeline::between(int64_t from_us, int64_t to_us) const {
    std::lock_guard lock(mutex_);
    // Stretches are in order of start and never overlap, so the first one that ends
    // after from_us is found by a binary search.
    auto first = std::upper_bound(stretches_.begin(), stretches_.end(), from_us,
                                  [](int64_t t, const Stretch& s) { return t < s.end_us(); });
    std::vector<Stretch> out;
    for (auto it = first; it != stretches_.end() && it->start_us < to_us; ++it) out.push_back(*it);
    return out;
}

}  // namespace gamepack
