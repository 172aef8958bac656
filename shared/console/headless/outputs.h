#pragma once
// The harness's outputs at the end of a run (GAMEPACK_SCREEN, GAMEPACK_PNG,
// GAMEPACK_SOUND_LOG, GAMEPACK_WAV), written for every front end alike, so that a
// game played in the window and its replay can be compared file for file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/machine.h"

namespace gamepack {

struct OutputPaths {
    std::string screen, png, sound_log, wav;  // empty: not asked for
};

// The sound log and the WAV file, written as the run goes rather than held whole in
// memory: each stretch of the voice goes to the log when it is queued, and the WAV
// file's samples once nothing can change them any more; finish() writes what is left
// (notes still queued included) and fills in the WAV file's sizes.
class SoundOutputs : public SoundFollower {
  public:
    SoundOutputs(const std::string& log_path, const std::string& wav_path);
    ~SoundOutputs() override;
    SoundOutputs(const SoundOutputs&) = delete;
    SoundOutputs& operator=(const SoundOutputs&) = delete;

    // The program starts again from a save on a machine of its own: what was written
    // goes, and the new machine's voice is followed from its start.
    void start_over();

    void follow(const SoundTimeline& timeline, int64_t now_us) override;
    int64_t sound_needed_from_us() const override;
    // The end of the run at machine time `now_us`; one message for each output that
    // could not be written.
    std::vector<std::string> finish(const SoundTimeline& timeline, int64_t now_us);

  private:
    struct Output;
    // Renders the WAV file's samples up to (not including) sample `to`.
    void render_until(const SoundTimeline& timeline, int64_t to);

    std::unique_ptr<Output> log_, wav_;
    uint64_t place_ = 0;          // in the timeline, for the log
    int64_t wav_samples_ = 0;     // written so far
    std::vector<int16_t> chunk_;  // samples being rendered
};

// Writes the outputs asked for (the screen dump and the PNG; `sound`, when given,
// finishes the sound log and the WAV file); one message for each that could not be
// written.
std::vector<std::string> write_outputs(Machine& pc, const OutputPaths& paths,
                                       SoundOutputs* sound = nullptr);

// Writes `content` to `path` (or adds it at its end, `append`); false when it could not.
// Through the C library's files: the page's modules carry no streams and locales.
bool write_output_file(const std::string& path, const std::string& content, bool append = false);

}  // namespace gamepack
