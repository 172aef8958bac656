/*
 * Queues stretches end to end, hands copies of them to readers and drops old ones from the front.
 * A reader's place counts forgotten stretches too, so forget_until shifts no one's place. The
 * queue is touched only under the mutex, while the atomic count tells a reader without locking
 * that nothing is new.
 */
#include "console/sound_timeline.h"

#include <algorithm>

namespace gamepack {

int64_t SoundTimeline::append(int64_t now_us, double freq_hz, int64_t duration_us) {
    std::lock_guard lock(mutex_);
    // With the last end at 5000, an append at 3000 starts at 5000 and one at 7000 starts at 7000,
    // leaving a gap.
    const int64_t start = appended() == 0 ? now_us : std::max(now_us, end_us_);
    stretches_.push_back(Stretch{start, freq_hz, std::max<int64_t>(duration_us, 0)});
    end_us_ = stretches_.back().end_us();
    appended_.fetch_add(1, std::memory_order_release);
    return start;
}

int64_t SoundTimeline::end_us() const {
    std::lock_guard lock(mutex_);
    return end_us_;
}

std::vector<Stretch> SoundTimeline::copy() const {
    std::lock_guard lock(mutex_);
    return {stretches_.begin(), stretches_.end()};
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

std::vector<Stretch> SoundTimeline::take_since(uint64_t& place) const {
    if (place >= appended()) return {};
    std::lock_guard lock(mutex_);
    // A reader at place 2 when 5 are forgotten resumes at 5, index 0 of the deque.
    const uint64_t from = std::max(place, forgotten_);
    place = forgotten_ + stretches_.size();
    return {stretches_.begin() + static_cast<std::ptrdiff_t>(from - forgotten_), stretches_.end()};
}

void SoundTimeline::forget_until(int64_t t_us) {
    std::lock_guard lock(mutex_);
    while (!stretches_.empty() && stretches_.front().end_us() <= t_us) {
        stretches_.pop_front();
        ++forgotten_;
    }
}

}  // namespace gamepack
