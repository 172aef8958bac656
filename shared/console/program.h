#pragma once
// The entry of every program of the pack: picks the front end from GAMEPACK_VIDEO,
// reads the harness variables, builds the machine, runs the program and turns the
// way it ended into the exit status.
#include <functional>
#include <string>

#include "console/machine.h"
#include "console/program_exit.h"

namespace gamepack {

// `name` is the program's name (window title, messages); `body` is the program.
// Returns the exit status: 0 normal end, 2 a failure path, 3 stopped by the harness,
// 1 an internal error or a bad harness variable.
int run_program(const std::string& name, int argc, char** argv,
                const std::function<void(Machine&)>& body);

}  // namespace gamepack
