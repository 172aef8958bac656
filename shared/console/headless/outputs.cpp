#include "console/headless/outputs.h"

#include <algorithm>
#include <fstream>

#include "console/headless/screen_dump.h"
#include "console/machine.h"
#include "console/picture/png.h"
#include "console/render.h"
#include "tones/synth.h"

namespace gamepack {

namespace {
constexpr int64_t kMaxWavSamples = (0xFFFF'FFFFLL - 64) / 2;
}  // namespace

bool write_output_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    return static_cast<bool>(out);
}

std::vector<std::string> write_outputs(Machine& pc, const OutputPaths& paths) {
    std::vector<std::string> errors;
    auto write = [&](const std::string& path, const std::string& content, const char* what) {
        if (!write_output_file(path, content))
            errors.push_back(std::string("cannot write the ") + what + " " + path);
    };
    if (!paths.screen.empty()) write(paths.screen, screen_dump(pc), "screen dump");
    if (!paths.png.empty()) {
        std::vector<Rgb> picture;
        render_picture(pc, picture);
        const std::string png = encode_png(picture, 640, 350);
        if (png.empty())
            errors.push_back("cannot encode the PNG " + paths.png);
        else
            write(paths.png, png, "PNG");
    }
    if (paths.sound_log.empty() && paths.wav.empty()) return errors;
    const std::vector<Stretch> stretches = pc.sound().copy();
    if (!paths.sound_log.empty()) write(paths.sound_log, sound_log_text(stretches), "sound log");
    if (!paths.wav.empty()) {
        const int64_t end_us =
            std::max<int64_t>(0, std::max(pc.timeline_us(), pc.sound().end_us()));
        const int64_t count = end_us / 1'000'000 * kSampleRate +
                              ((end_us % 1'000'000) * kSampleRate + 999'999) / 1'000'000;
        // A WAV file counts its bytes in 32 bits.
        if (count > kMaxWavSamples) {
            errors.push_back("the run is too long for the WAV file " + paths.wav);
            return errors;
        }
        std::vector<int16_t> samples(static_cast<size_t>(count));
        render_samples(stretches, 0, samples);
        write(paths.wav, wav_bytes(samples), "WAV file");
    }
    return errors;
}

}  // namespace gamepack
