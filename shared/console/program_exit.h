#pragma once
// How a program ends: one exception, thrown from wherever the end comes (the
// program's farewell or one of its failure paths, a closed window, the harness) and
// caught where the program was started, which turns it into the exit status.
#include <optional>
#include <string>
#include <string_view>

namespace gamepack {

struct ProgramExit {
    enum Status { kNormal = 0, kInternal = 1, kFailure = 2, kHarnessStop = 3 };
    int status = kNormal;
    std::string report;  // a failure path's report, written to standard error at the end
    // The outside ended the program on an error that a recording keeps, in the word its
    // end event gives it ("display"); empty for any other end.
    std::string outside = {};

    // The window's display went away (its server ended, its connection broke).
    static ProgramExit display_lost() {
        return ProgramExit{
            kInternal, "the display went away (the window lost its connection to it)", "display"};
    }
    // The end that `outside`, as a recording gives it, stands for; nothing for a word
    // that names none.
    static std::optional<ProgramExit> outside_end(std::string_view word) {
        if (word == display_lost().outside) return display_lost();
        return std::nullopt;
    }
};

// Ends the program on one of its own failure paths, after it has shown its report.
[[noreturn]] void fail_program(const std::string& report);
// Ends the program normally from anywhere.
[[noreturn]] void end_program();

}  // namespace gamepack
