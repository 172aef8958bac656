#pragma once
// The random numbers of the programs: one uniform generator on [0, 1), seeded once
// per run. A 24-bit linear congruential generator, as the machines of the time used.
#include <cstdint>

namespace gamepack {

class Random {
  public:
    void seed(int64_t seed);
    double next();  // uniform on [0, 1)
    // A draw times `scale`, taken to the nearest integer (halves to even), drawn again
    // until it lies within [low, high]: the games' way of picking a number in a range.
    int draw_between(double scale, int low, int high);

  private:
    uint32_t state_ = 0x50000;
};

}  // namespace gamepack
