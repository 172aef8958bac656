// The terminal's voice in a build without the window: SDL's audio output is not there,
// so no device ever opens and the program plays on silently.
#include "console/sdl/audio.h"

namespace gamepack {

std::unique_ptr<AudioOut> AudioOut::open(const SoundTimeline&, int64_t, int64_t, bool) {
    return nullptr;
}

}  // namespace gamepack
