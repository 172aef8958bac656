/*
 * Gives run_program a callback that builds the game on its machine and runs it.
 */
#include "console/program.h"
#include "turngate/turngate.h"

int main(int argc, char** argv) {
    return gamepack::run_program("turngate", argc, argv, [](gamepack::Machine& pc) {
        gamepack::Turngate game(pc);
        game.run();
    });
}
