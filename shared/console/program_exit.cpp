/*
 * Both functions leave by throwing a ProgramExit, so neither returns to its caller.
 */
#include "console/program_exit.h"

namespace gamepack {

void fail_program(const std::string& report) {
    throw ProgramExit{ProgramExit::kFailure, report};
}

void end_program() {
    throw ProgramExit{ProgramExit::kNormal, {}};
}

}  // namespace gamepack
