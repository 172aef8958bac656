// Fuzzes the harness's key-script parser: any input is taken or refused with a line
// number, and a script taken has its events in order of time, none after its end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gamepack;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    KeyScript script;
    std::string error;
    if (!parse_key_script(text, script, error)) {
        if (error.rfind("line ", 0) != 0 || !script.events.empty()) std::abort();
        return 0;
    }
    int64_t previous = 0;
    for (const auto& e : script.events) {
        if (e.at_us < previous || e.at_us > script.end_us) std::abort();
        previous = e.at_us;
        if (e.kind == ScriptEvent::Kind::kKey && e.key.ch == 0 && e.key.scan == 0) std::abort();
        if (e.kind == ScriptEvent::Kind::kMouse &&
            (e.x < 0 || e.x > 639 || e.y < 0 || e.y > 349 || e.buttons < 0 || e.buttons > 7))
            std::abort();
        if (e.kind == ScriptEvent::Kind::kSnap && e.path.empty()) std::abort();
    }
    return 0;
}
