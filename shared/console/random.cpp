#include "console/random.h"

#include <cmath>

namespace gamepack {

namespace {
constexpr uint32_t kMask = 0xFFFFFF;
constexpr uint32_t kMultiplier = 0xFD43FD;
constexpr uint32_t kIncrement = 0xC39EC3;
}  // namespace

void Random::seed(int64_t seed) {
    // Spread the seed over the middle of the state, so that small seeds give unlike runs.
    const auto s = static_cast<uint32_t>(seed & 0xFFFF);
    state_ = ((s << 8) ^ 0x50000 ^ (s >> 8)) & kMask;
}

double Random::next() {
    state_ = (state_ * kMultiplier + kIncrement) & kMask;
    return static_cast<double>(state_) / static_cast<double>(kMask + 1);
}

int Random::draw_between(double scale, int low, int high) {
    int value = 0;
    do {
        value = static_cast<int>(std::nearbyint(next() * scale));
    } while (value < low || value > high);
    return value;
}

}  // namespace gamepack
