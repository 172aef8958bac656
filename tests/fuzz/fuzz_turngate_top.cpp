// Fuzzes the reader of TURNGATE.TOP: any file gives a finite top score or none, and a
// score read back from the line the game writes is the score written.
//
//   build-asan/bin/fuzz_turngate_top tests/fuzz/seeds/turngate_top
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "turngate/data.h"

using namespace gamepack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto score = turngate::read_top_score(text);
    if (!score) return 0;
    if (!std::isfinite(*score)) __builtin_trap();
    // The game writes whole scores; those read back exactly.
    const double whole = std::trunc(std::fmod(*score, 1e6));
    const auto again =
        turngate::read_top_score(turngate::top_score_line(whole, "03-05-1990", "10:00:00"));
    if (!again || *again != whole) __builtin_trap();
    return 0;
}
