/*
 * Builds the game on the machine run_program supplies and runs it.
 */
#include "console/program.h"
#include "ecorama/ecorama.h"

int main(int argc, char** argv) {
    return gamepack::run_program("ecorama", argc, argv, [](gamepack::Machine& pc) {
        gamepack::Ecorama game(pc);
        game.run();
    });
}
