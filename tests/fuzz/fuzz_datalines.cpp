// The data-file line reader: any bytes split into lines that never hold a line end,
// and joining the lines back with LF gives the text with its ends made LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = gamepack::Files::split_lines(text);
    std::string joined;
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos) std::abort();
        joined += line;
        joined += '\n';
    }
    // The same text with every CR LF and lone CR made an LF, and an end after the last line.
    std::string expected;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\r') {
            expected += '\n';
            if (i + 1 < size && text[i + 1] == '\n') ++i;
        } else {
            expected += text[i];
        }
    }
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    if (joined != expected) std::abort();
    return 0;
}
