#pragma once
// Runs build/bin/turngate headless in a folder of its own (see support/program_run.h),
// with its data file written from lines.
#include <string>
#include <vector>

#include "support/program_run.h"

namespace gamepack::turngate_scenario {

namespace fs = std::filesystem;

using testing::Dump;
using testing::read_file;
using Stretch = testing::LoggedStretch;

// A run of turngate in a folder of its own; the harness runs on 6 s after the last event.
class GameRun : public testing::ProgramRun {
  public:
    explicit GameRun(const std::string& name) : ProgramRun("turngate", name, 6) {}

    // TURNGATE.DAT in the current directory: the shipped one, or its lines changed.
    void data_lines(const std::vector<std::string>& cp437_lines) const {
        std::string bytes;
        for (const auto& l : cp437_lines) bytes += l + "\r\n";
        write("TURNGATE.DAT", bytes);
    }
    void write_file(const std::string& name, const std::string& bytes) const { write(name, bytes); }
};

}  // namespace gamepack::turngate_scenario
