#include "console/headless/outputs.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "console/headless/screen_dump.h"
#include "console/machine.h"
#include "console/picture/png.h"
#include "console/quote.h"
#include "console/render.h"
#include "tones/synth.h"

namespace gamepack {

namespace {
// Samples rendered at once: the WAV file is written in pieces of this size.
constexpr int64_t kChunkSamples = 65536;
// The timeline either side of a piece that its edges need (a sample's ramp spans a
// few samples).
constexpr int64_t kEdgeUs = 5000;
}  // namespace

// One file written as the run goes.
struct SoundOutputs::Output {
    std::string path;
    std::FILE* file = nullptr;
    bool failed = false;

    explicit Output(std::string p) : path(std::move(p)), file(std::fopen(path.c_str(), "wb")) {
        failed = file == nullptr;
    }
    ~Output() {
        if (file) std::fclose(file);
    }
    void write(std::string_view bytes) {
        if (!file || failed || bytes.empty()) return;
        failed = std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
    }
    // Closes the file; false when anything written to it was lost.
    bool close() {
        if (file && std::fclose(file) != 0) failed = true;
        file = nullptr;
        return !failed;
    }
};

SoundOutputs::SoundOutputs(const std::string& log_path, const std::string& wav_path) {
    if (!log_path.empty()) log_ = std::make_unique<Output>(log_path);
    if (!wav_path.empty()) {
        wav_ = std::make_unique<Output>(wav_path);
        wav_->write(wav_header(0));  // the sizes are filled in at the end
    }
}

SoundOutputs::~SoundOutputs() = default;

void SoundOutputs::start_over() {
    if (log_) log_ = std::make_unique<Output>(log_->path);
    if (wav_) {
        wav_ = std::make_unique<Output>(wav_->path);
        wav_->write(wav_header(0));
    }
    place_ = 0;
    wav_samples_ = 0;
}

void SoundOutputs::follow(const SoundTimeline& timeline, int64_t now_us) {
    if (log_ && place_ < timeline.appended())
        log_->write(sound_log_text(timeline.take_since(place_)));
    if (!wav_ || wav_->failed) return;
    // A sample is final once its ramp lies before now: whatever is queued from now on
    // starts now or later.
    const int64_t final_samples = std::max<int64_t>(0, now_us - 1000) * kSampleRate / 1'000'000;
    if (final_samples - wav_samples_ >= kSampleRate) render_until(timeline, final_samples);
}

int64_t SoundOutputs::sound_needed_from_us() const {
    // The log takes every stretch as it comes; the WAV file needs what its next
    // samples overlap.
    if (!wav_ || wav_->failed) return std::numeric_limits<int64_t>::max();
    return wav_samples_ * 1'000'000 / kSampleRate - 2 * kEdgeUs;
}

void SoundOutputs::render_until(const SoundTimeline& timeline, int64_t to) {
    to = std::min<int64_t>(to, static_cast<int64_t>(kMaxWavSamples));
    std::string bytes;
    while (wav_samples_ < to && !wav_->failed) {
        const int64_t from = wav_samples_;
        const int64_t count = std::min(kChunkSamples, to - from);
        const int64_t from_us = from * 1'000'000 / kSampleRate;
        const int64_t to_us = (from + count) * 1'000'000 / kSampleRate;
        chunk_.resize(static_cast<size_t>(count));
        render_samples(timeline.between(std::max<int64_t>(0, from_us - kEdgeUs), to_us + kEdgeUs),
                       from, chunk_);
        bytes.clear();
        append_wav_samples(bytes, chunk_);
        wav_->write(bytes);
        wav_samples_ += count;
    }
}

std::vector<std::string> SoundOutputs::finish(const SoundTimeline& timeline, int64_t now_us) {
    std::vector<std::string> errors;
    if (log_) {
        log_->write(sound_log_text(timeline.take_since(place_)));
        if (!log_->close())
            errors.push_back("cannot write the sound log " + quote_outside(log_->path));
    }
    if (wav_) {
        // The whole run, and the notes still queued at its end.
        const int64_t end_us = std::max<int64_t>(0, std::max(now_us, timeline.end_us()));
        const int64_t count = end_us / 1'000'000 * kSampleRate +
                              ((end_us % 1'000'000) * kSampleRate + 999'999) / 1'000'000;
        if (count > static_cast<int64_t>(kMaxWavSamples)) {
            // A WAV file counts its bytes in 32 bits.
            wav_->close();
            std::remove(wav_->path.c_str());
            errors.push_back("the run is too long for the WAV file " + quote_outside(wav_->path));
        } else {
            render_until(timeline, count);
            if (wav_->file && std::fseek(wav_->file, 0, SEEK_SET) != 0) wav_->failed = true;
            wav_->write(wav_header(static_cast<size_t>(wav_samples_)));
            if (!wav_->close())
                errors.push_back("cannot write the WAV file " + quote_outside(wav_->path));
        }
    }
    log_.reset();
    wav_.reset();
    return errors;
}

bool write_output_file(const std::string& path, const std::string& content, bool append) {
    std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!file) return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written;
}

std::vector<std::string> write_outputs(Machine& pc, const OutputPaths& paths, SoundOutputs* sound) {
    std::vector<std::string> errors;
    auto write = [&](const std::string& path, const std::string& content, const char* what) {
        if (!write_output_file(path, content))
            errors.push_back(std::string("cannot write the ") + what + " " + quote_outside(path));
    };
    if (!paths.screen.empty()) write(paths.screen, screen_dump(pc), "screen dump");
    if (!paths.png.empty()) {
        std::vector<Rgb> picture;
        render_picture(pc, picture);
        const std::string png = encode_png(picture, 640, 350);
        if (png.empty())
            errors.push_back("cannot encode the PNG " + quote_outside(paths.png));
        else
            write(paths.png, png, "PNG");
    }
    if (sound) {
        for (auto& message : sound->finish(pc.sound(), pc.timeline_us()))
            errors.push_back(std::move(message));
    }
    return errors;
}

}  // namespace gamepack
