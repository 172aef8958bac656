// Fuzzes the reader of recordings: any input is taken or refused with a reason, and a
// recording taken reads back event by event, each event's line reading back as the
// event, with clock readings that never go back; its key script is made without harm.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gamepack;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto tape = Tape::parse(text, error);
    if (!tape) {
        if (error.empty()) std::abort();
        return 0;
    }
    key_script_from(*tape);
    int64_t clock = 0;
    // Long runs of the same answer are walked only so far.
    for (int n = 0; n < 100000; ++n) {
        const TapeEvent* e = tape->peek();
        if (!e) break;
        if (e->kind == TapeEvent::Kind::kClock) {
            if (e->value < clock) std::abort();
            clock = e->value;
        } else {
            const auto back = parse_event_line(event_line(*e));
            if (!back || !(*back == *e)) std::abort();
        }
        tape->take();
    }
    return 0;
}
