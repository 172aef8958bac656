// The runner of the harness scenarios: a tester's exported harness variables never
// reach the program, and a dump that was never written fails the test with a message.
#include "support/program_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace gamepack::testing {
namespace {

TEST(ProgramRunner, TheCallersHarnessVariablesNeverReachTheProgram) {
    // Any of these would show: no graphics page (mono), no dump at 3 s (a limit of 1 s),
    // or seconds of waiting (real time).
    const char* const exported[][2] = {
        {"GAMEPACK_DISPLAY", "mono"}, {"GAMEPACK_MAX_SECONDS", "1"}, {"GAMEPACK_TIME", "real"}};
    for (const auto& [name, value] : exported) ::setenv(name, value, 1);

    ProgramRun run("testcard", "clean_environment");
    run.at(1.0, "<Enter>");  // the graphics page
    run.snap(3.0, "graphics");
    EXPECT_EQ(run.run({}, /*wall_limit_s=*/30), 3) << run.stderr_text();
    EXPECT_EQ(run.dump("graphics").mode, "mode graphics");

    // What a scenario sets itself still holds.
    ProgramRun mono("testcard", "scenario_display");
    mono.at(1.0, "<Enter>");
    EXPECT_EQ(mono.run({{"GAMEPACK_DISPLAY", "mono"}}), 3) << mono.stderr_text();
    EXPECT_EQ(mono.dump("final").mode, "mode text 80");

    for (const auto& [name, value] : exported) ::unsetenv(name);
}

TEST(ProgramRunner, ADumpNeverWrittenFailsWithAMessage) {
    static const Dump missing = read_dump("/nonexistent/never.dump");
    EXPECT_NONFATAL_FAILURE(missing.at(1, 1, 5), "never wrote it");
    EXPECT_NONFATAL_FAILURE(missing.fg(25, 80), "never wrote it");
    EXPECT_NONFATAL_FAILURE(missing.row_has(3, "x"), "never wrote it");
}

}  // namespace
}  // namespace gamepack::testing
