// Fuzzes the reader of the tally files ECORA0.DAT to ECORA9.DAT: any file is read or
// refused without harm, and what was read, written back, reads back the same.
//
//   build-asan/bin/fuzz_ecorama_tally tests/fuzz/seeds/ecorama_tally
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ecorama/data.h"

using namespace gamepack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ecorama::Tally tally;
    if (!ecorama::parse_tally(text, tally)) return 0;
    for (const auto& row : tally.rows)
        for (const auto& field : row) (void)ecorama::tally_number(field);
    ecorama::sort_tally(tally);
    const std::string written = ecorama::format_tally(tally);
    ecorama::Tally again;
    if (!ecorama::parse_tally(written, again)) __builtin_trap();
    if (ecorama::format_tally(again) != written) __builtin_trap();
    return 0;
}
