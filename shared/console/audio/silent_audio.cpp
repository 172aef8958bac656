// The voice in a build without SDL (the terminal without the window): no device ever
// opens, and the program plays on silently.
#include "console/audio/audio.h"

namespace gamepack {

std::unique_ptr<AudioOut> AudioOut::open(const SoundTimeline&, int64_t, int64_t, bool) {
    return nullptr;
}

// No device, so no buffer of one ever ran dry.
uint64_t AudioOut::dry_buffers() {
    return 0;
}

}  // namespace gamepack
