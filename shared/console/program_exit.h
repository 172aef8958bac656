#pragma once
// How a program ends: one exception, thrown from wherever the end comes (the
// program's farewell or one of its failure paths, a closed window, the harness) and
// caught where the program was started, which turns it into the exit status.
#include <string>

namespace gamepack {

struct ProgramExit {
    enum Status { kNormal = 0, kInternal = 1, kFailure = 2, kHarnessStop = 3 };
    int status = kNormal;
    std::string report;  // a failure path's report, written to standard error at the end
};

// Ends the program on one of its own failure paths, after it has shown its report.
[[noreturn]] void fail_program(const std::string& report);
// Ends the program normally from anywhere.
[[noreturn]] void end_program();

}  // namespace gamepack
