// Ecorama's board and computer player, headless in virtual time: the wall time of one
// generation of a board (outlines, 152 fills, the coast; budget 10 ms) and of one move
// of the computer player (its search and the move check; budget 0.5 ms).
//   bench_ecorama_board [BOARDS]      (default 300)
#include <chrono>
#include <cstdio>

#include "bench_common.h"
#include "console/program.h"
#include "ecorama/ecorama.h"

int main(int argc, char** argv) {
    using namespace gamepack;
    using Clock = std::chrono::steady_clock;
    const int boards = static_cast<int>(bench::seconds_arg(argc, argv, 300));
    bench::default_env("GAMEPACK_VIDEO", "headless");
    bench::default_env("GAMEPACK_TIME", "virtual");
    bench::default_env("GAMEPACK_MAX_SECONDS", "36000000");
    bench::default_env("GAMEPACK_TAIL", "36000000");
    double board_ms = 0, move_ms = 0, longest_move_ms = 0;
    int moves = 0;
    const int status = run_program("bench_ecorama_board", argc, argv, [&](Machine& pc) {
        Ecorama game(pc);
        pc.set_screen(ScreenMode::kGraphics);
        game.sound_ = 0;
        game.DRAWGAMESCREEN();
        auto t0 = Clock::now();
        for (int i = 0; i < boards; ++i) {
            pc.random().seed(i);
            game.generate_once();
        }
        board_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / boards;

        // Moves of the computer (slot 2) against one person, on boards with 20 markers
        // each placed at random, from a fresh turn of 6 moves.
        game.player_count_ = 2;
        game.humans_allot_ = 40;
        game.computer_allot_ = 40;
        for (int i = 1; i <= 2; ++i) {
            game.players_[static_cast<size_t>(i)].type = static_cast<int16_t>(i);
            game.players_[static_cast<size_t>(i)].name = i == 2 ? "Ecorama" : "Ann";
        }
        double total = 0;
        for (int b = 0; b < 50; ++b) {
            pc.random().seed(b);
            game.generate_once();
            for (int i = 1; i <= 2; ++i) {
                auto& p = game.players_[static_cast<size_t>(i)];
                p.reserve = 40, p.on_board = 0, p.score = 0;
                game.place_at_random(i, 20);
            }
            game.current_ = 2;
            for (int m = 0; m < 20; ++m) {
                auto& me = game.players_[2];
                if (me.on_board == 0) break;
                me.moves = 6;
                game.reset_search();
                game.computer_quit_ = false;
                const auto m0 = Clock::now();
                int16_t r = 0, c = 0, r2 = 0, c2 = 0, key = keycode::kEnter;
                pc.locate(23, 1);
                game.COMPUTERMOVE(r, c, r2, c2);
                game.CHECKMOVE(r, c, key, r2, c2);
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - m0).count();
                total += ms;
                if (ms > longest_move_ms) longest_move_ms = ms;
                ++moves;
            }
        }
        move_ms = total / moves;
        end_program();
    });
    if (status != 0) {
        std::fprintf(stderr, "bench_ecorama_board: the run did not end as expected (status %d)\n",
                     status);
        return 1;
    }
    std::printf("ecorama board: %.2f ms per generated board over %d boards (budget 10 ms)\n",
                board_ms, boards);
    std::printf(
        "ecorama computer move: %.3f ms per move, search and move check, longest %.3f ms, over %d "
        "moves (budget 0.5 ms)\n",
        move_ms, longest_move_ms, moves);
    return 0;
}
