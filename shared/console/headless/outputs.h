#pragma once
// The harness's outputs at the end of a run (GAMEPACK_SCREEN, GAMEPACK_PNG,
// GAMEPACK_SOUND_LOG, GAMEPACK_WAV), written for every front end alike, so that a
// game played in the window and its replay can be compared file for file.
#include <string>
#include <vector>

namespace gamepack {

class Machine;

struct OutputPaths {
    std::string screen, png, sound_log, wav;  // empty: not asked for
};

// Writes the outputs asked for; one message for each that could not be written.
std::vector<std::string> write_outputs(Machine& pc, const OutputPaths& paths);

// Writes `content` to `path`; false when it could not.
bool write_output_file(const std::string& path, const std::string& content);

}  // namespace gamepack
