// Fuzzes the reader of typed numbers and what the orders do with a typed value: it is
// checked against its range before it becomes a fixed-point number or a 16-bit one,
// so no text, however long its digits or its exponent, overflows a conversion.
//
//   build-asan/bin/fuzz_kravidon_number tests/fuzz/seeds/kravidon_number
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/fixed.h"
#include "kravidon/kravidon.h"
#include "modules/basic.h"

using namespace gamepack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double v = kravidon::typed_number(text);
    if (std::isnan(v)) __builtin_trap();
    // The course and power prompts: a range first, then fixed-point.
    if (v >= 1 && v <= 9) (void)Fixed::from_double(v);
    if (v > 8) (void)Fixed::from_double(7 + kravidon::fraction(v));
    if (v > 0 && v <= 8) (void)Fixed::from_double(v);
    // The shields and phaser prompts: whole units of a 16-bit store.
    (void)basic::to16(basic::round_even(v));
    return 0;
}
