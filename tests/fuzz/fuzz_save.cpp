// Fuzzes the reader of saves: any input is taken or refused with a reason, and a save
// taken, written again, reads back as the same save; its tape is then read as a
// recording without harm.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/recording.h"
#include "console/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gamepack;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto save = parse_save(text, error);
    if (!save) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto again = parse_save(save_text(*save), error);
    if (!again || !(*again == *save)) std::abort();
    Tape::parse(save->tape, error);
    return 0;
}
