#pragma once
// The fixed-point number of the games: a 64-bit signed count of ten-thousandths,
// so four decimal places are exact. Waits, intervals, speeds and positions use it.
#include <cmath>
#include <compare>
#include <cstdint>

namespace gamepack {

class Fixed {
  public:
    static constexpr int64_t kScale = 10000;

    constexpr Fixed() = default;
    constexpr Fixed(int v) : raw_(int64_t{v} * kScale) {}
    // From a real: to the nearest ten-thousandth, halves to even.
    static Fixed from_double(double v) {
        return from_raw(static_cast<int64_t>(std::nearbyint(v * kScale)));
    }
    static constexpr Fixed from_raw(int64_t raw) {
        Fixed f;
        f.raw_ = raw;
        return f;
    }

    constexpr int64_t raw() const { return raw_; }
    constexpr double to_double() const { return static_cast<double>(raw_) / kScale; }

    constexpr Fixed operator-() const { return from_raw(-raw_); }
    constexpr Fixed operator+(Fixed o) const { return from_raw(raw_ + o.raw_); }
    constexpr Fixed operator-(Fixed o) const { return from_raw(raw_ - o.raw_); }
    constexpr Fixed& operator+=(Fixed o) {
        raw_ += o.raw_;
        return *this;
    }
    constexpr Fixed& operator-=(Fixed o) {
        raw_ -= o.raw_;
        return *this;
    }
    Fixed operator*(Fixed o) const { return from_double(to_double() * o.to_double()); }
    Fixed operator/(Fixed o) const { return from_double(to_double() / o.to_double()); }
    constexpr auto operator<=>(const Fixed&) const = default;
    constexpr bool operator==(const Fixed&) const = default;

  private:
    int64_t raw_ = 0;
};

constexpr Fixed abs(Fixed f) {
    return f.raw() < 0 ? -f : f;
}

}  // namespace gamepack
