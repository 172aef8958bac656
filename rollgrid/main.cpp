/*
 * Hands run_program a callback that builds the game and runs it.
 */
#include "console/program.h"
#include "rollgrid/rollgrid.h"

int main(int argc, char** argv) {
    return gamepack::run_program("rollgrid", argc, argv, [](gamepack::Machine& pc) {
        gamepack::Rollgrid game(pc);
        game.run();
    });
}
