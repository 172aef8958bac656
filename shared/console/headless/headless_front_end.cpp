#include "console/headless/headless_front_end.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "console/headless/screen_dump.h"
#include "console/machine.h"
#include "console/picture/png.h"
#include "console/render.h"
#include "tones/synth.h"

namespace gamepack {

namespace {
constexpr int64_t kMaxWavSamples = (0xFFFF'FFFFLL - 64) / 2;
}  // namespace

HeadlessFrontEnd::HeadlessFrontEnd(HarnessSettings settings)
    : settings_(std::move(settings)),
      stop_us_(std::min(settings_.max_us, settings_.script.end_us + settings_.tail_us)) {}

InputCaps HeadlessFrontEnd::input_caps() const {
    // A script with a mouse event has a three-button mouse; keys carry their shift state.
    return InputCaps{settings_.script.has_mouse ? 3 : 0, true};
}

void HeadlessFrontEnd::pump(Machine& pc) {
    const int64_t now = pc.frame_us();
    const auto& events = settings_.script.events;
    while (next_ < events.size() && events[next_].at_us <= now) {
        const ScriptEvent& e = events[next_++];
        switch (e.kind) {
            case ScriptEvent::Kind::kKey:
                pc.input(InputEvent::key_press(e.key));
                break;
            case ScriptEvent::Kind::kMouse:
                pc.input(InputEvent::pointer(e.x, e.y, e.buttons));
                break;
            case ScriptEvent::Kind::kSnap:
                write_file(e.path, screen_dump(pc), "snap");
                break;
        }
    }
    if (now >= stop_us_) throw ProgramExit{ProgramExit::kHarnessStop, {}};
}

int64_t HeadlessFrontEnd::next_event_us() const {
    const auto& events = settings_.script.events;
    if (next_ < events.size()) return std::min(events[next_].at_us, stop_us_);
    return stop_us_;
}

void HeadlessFrontEnd::sleep_us(Machine& pc, int64_t us) {
    // Wake for the next scripted event or the stop.
    us = std::min(us, next_event_us() - pc.frame_us());
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void HeadlessFrontEnd::write_file(const std::string& path, const std::string& content,
                                  const char* what) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) write_errors_.push_back(std::string("cannot write the ") + what + " " + path);
}

void HeadlessFrontEnd::finish(Machine& pc, const ProgramExit&) {
    if (!settings_.screen_path.empty())
        write_file(settings_.screen_path, screen_dump(pc), "screen dump");
    if (!settings_.png_path.empty()) {
        std::vector<Rgb> picture;
        render_picture(pc, picture);
        const std::string png = encode_png(picture, 640, 350);
        if (png.empty())
            write_errors_.push_back("cannot encode the PNG " + settings_.png_path);
        else
            write_file(settings_.png_path, png, "PNG");
    }
    if (settings_.sound_log_path.empty() && settings_.wav_path.empty()) return;
    const std::vector<Stretch> stretches = pc.sound().copy();
    if (!settings_.sound_log_path.empty())
        write_file(settings_.sound_log_path, sound_log_text(stretches), "sound log");
    if (!settings_.wav_path.empty()) {
        const int64_t end_us = std::max<int64_t>(0, std::max(pc.now_us(), pc.sound().end_us()));
        const int64_t count = end_us / 1'000'000 * kSampleRate +
                              ((end_us % 1'000'000) * kSampleRate + 999'999) / 1'000'000;
        // A WAV file counts its bytes in 32 bits.
        if (count > kMaxWavSamples) {
            write_errors_.push_back("the run is too long for the WAV file " + settings_.wav_path);
            return;
        }
        std::vector<int16_t> samples(static_cast<size_t>(count));
        render_samples(stretches, 0, samples);
        write_file(settings_.wav_path, wav_bytes(samples), "WAV file");
    }
}

}  // namespace gamepack
