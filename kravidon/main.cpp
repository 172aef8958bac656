/*
 * Hands run_program a callback that builds and runs one Kravidon game.
 */
#include "console/program.h"
#include "kravidon/kravidon.h"

int main(int argc, char** argv) {
    return gamepack::run_program("kravidon", argc, argv, [](gamepack::Machine& pc) {
        gamepack::Kravidon game(pc);
        game.run();
    });
}
