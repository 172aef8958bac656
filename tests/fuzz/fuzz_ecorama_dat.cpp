// Fuzzes the reader of ECORAMA.DAT: any file splits into a title of at most 19 lines,
// a marker and rules that end at "<END>" or at the end of the file.
//
//   build-asan/bin/fuzz_ecorama_dat tests/fuzz/seeds/ecorama_dat
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/files.h"
#include "ecorama/data.h"

using namespace gamepack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = Files::split_lines(text);
    const ecorama::EcoramaData d = ecorama::read_ecorama_data(lines);
    if (d.title.size() > ecorama::kTitleLines) __builtin_trap();
    if (d.marker_ok && !d.marker_read) __builtin_trap();
    if (!d.marker_read && !d.rules.empty()) __builtin_trap();
    if (d.rules_end && (d.rules.empty() || d.rules.back() != ecorama::kEndMarker)) __builtin_trap();
    if (d.title.size() + d.rules.size() > lines.size()) __builtin_trap();
    return 0;
}
