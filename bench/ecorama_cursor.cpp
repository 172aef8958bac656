// Ecorama's cell cursor in real time. Headless: how long after a pointer move its image
// follows, and after a click the choice is made (budget 20 ms each). In a window
// (GAMEPACK_VIDEO=sdl, with OUTFILE): the CPU the blinking cursor costs as a share of one
// core (budget 3 %), written to OUTFILE.
//   bench_ecorama_cursor                      (headless, about 6 s)
//   bench_ecorama_cursor SECONDS OUTFILE      (the window)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_common.h"
#include "console/program.h"
#include "ecorama/ecorama.h"

namespace {

using namespace gamepack;

// A board of one zone under the cursor.
void plain_board(Ecorama& game) {
    Machine& pc = game.pc;
    pc.set_screen(ScreenMode::kGraphics);
    game.sound_ = 0;
    game.DRAWGAMESCREEN();
    // The outlines are drawn before the paints, which start from one seed point per cell and need
    // edges to stop at. Every cell gets the same paint, which makes the whole board one zone.
    ecorama::draw_outlines(pc.graphics(), 0);
    for (int r = 1; r <= ecorama::kRows; ++r)
        for (int c = 1; c <= ecorama::kColumns; ++c) {
            const ecorama::Point s = ecorama::fill_seed(r, c);
            pc.graphics().paint(s.x, s.y, 2, 0);
        }
    game.MAKECURSORIMAGE();
}

// Takes the CPU and wall time between two blinks at least `seconds` apart. Both results stay 0
// until the second of those blinks arrives, so a run that ends sooner leaves wall_s at 0 and
// counts as failed below.
int window_cost(int argc, char** argv, double seconds, const std::string& out) {
    double cpu_s = 0, wall_s = 0;
    const int status = run_program("bench_ecorama_cursor", argc, argv, [&](Machine& pc) {
        Ecorama game(pc);
        plain_board(game);
        game.MOUSEINIT(game.shared.MOUSEPRESENT);
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        double cpu0 = 0;
        auto t0 = std::chrono::steady_clock::now();
        bool measuring = false;
        // Both ends of the measured span fall on a blink, so it starts and stops at the same kind
        // of moment. The first blink after the settling time only takes the starting marks; a
        // later one closes the span and ends the program.
        game.cursor_watch = [&](const char* what, int, int) {
            if (std::string(what) != "blink") return;
            const auto now = std::chrono::steady_clock::now();
            if (!measuring && now >= settle) {
                measuring = true;
                cpu0 = bench::cpu_seconds();
                t0 = now;
            } else if (measuring && now - t0 >= std::chrono::duration<double>(seconds)) {
                cpu_s = bench::cpu_seconds() - cpu0;
                wall_s = std::chrono::duration<double>(now - t0).count();
                end_program();
            }
        };
        int16_t row = 9, column = 4, key = 0;
        // The loop has no exit of its own: a choice made in the window just starts another pick,
        // and the watch above ends the run.
        for (;;) game.PICKCELL(row, column, key);
    });
    if (status != 0 || wall_s <= 0) return status == 0 ? 1 : status;
    if (FILE* f = std::fopen(out.c_str(), "w")) {
        // Percent of one core, CPU seconds, wall seconds: 0.15 s of CPU over 10 s is written as
        // "1.500 0.150 10.0".
        std::fprintf(f, "%.3f %.3f %.1f\n", 100.0 * cpu_s / wall_s, cpu_s, wall_s);
        std::fclose(f);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3) return window_cost(argc, argv, std::atof(argv[1]), argv[2]);
    // The process id in the name keeps runs at the same time out of each other's scripts.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("bench_ecorama_cursor_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Ten moves, 0.27 s apart so that they meet the blink at different moments, and
    // five clicks of 50 ms on other cells.
    constexpr int kMoves = 10, kClicks = 5;
    {
        // The stream lives in its own block so that the script is flushed and closed before the
        // run starts.
        std::ofstream script(dir / "keys.txt");
        script << "wait 1.0 mouse 100 100 0\n";
        for (int i = 1; i < kMoves; ++i) script << "wait 0.27 mouse " << 100 + 30 * i << " 120 0\n";
        for (int i = 0; i < kClicks; ++i) {
            // The clicks go to cells (5,2), (7,3), (9,4), (11,5) and (13,6). The pointer arrives
            // 0.2 s before the button goes down, which keeps the move out of the click's time.
            const ecorama::Point p = ecorama::centre(5 + 2 * i, 2 + i);
            script << "wait 0.33 mouse " << p.x << " " << p.y << " 0\n";
            script << "wait 0.2 mouse " << p.x << " " << p.y << " 1\n";
            script << "wait 0.05 mouse " << p.x << " " << p.y << " 0\n";
        }
    }
    // Unlike default_env, these calls replace what the caller has set, since the measurement
    // depends on this script, real time and no window.
    setenv("GAMEPACK_VIDEO", "headless", 1);
    setenv("GAMEPACK_TIME", "real", 1);
    setenv("GAMEPACK_KEYS", (dir / "keys.txt").c_str(), 1);
    setenv("GAMEPACK_TAIL", "1", 1);
    double worst_move_ms = 0, worst_click_ms = 0, sum_move_ms = 0, sum_click_ms = 0;
    int moves = 0, clicks = 0;
    run_program("bench_ecorama_cursor", argc, argv, [&](Machine& pc) {
        Ecorama game(pc);
        plain_board(game);
        game.MOUSEINIT(game.shared.MOUSEPRESENT);
        // The script's times, in the machine's steady clock from the start.
        std::vector<int64_t> move_at, press_at;
        // These sums must mirror the waits in the script. The moves fall at 1.0, 1.27 and so on to
        // 3.43 s; the loop leaves t one step too far, at 3.70, hence the step back. The presses
        // then come at 3.96, 4.54 and on to 6.28 s.
        double t = 1.0;
        for (int i = 0; i < kMoves; ++i, t += 0.27)
            move_at.push_back(static_cast<int64_t>(t * 1e6));
        t -= 0.27;
        for (int i = 0; i < kClicks; ++i) {
            t += 0.33 + 0.2;
            press_at.push_back(static_cast<int64_t>(t * 1e6));
            t += 0.05;
        }
        size_t next_move = 0;
        game.cursor_watch = [&](const char* what, int x, int) {
            if (std::string(what) != "image" || next_move >= move_at.size()) return;
            // The image is expected 8 pixels left of the pointer: 92 for the move to 100, 122 for
            // the move to 130. Images at another x are passed over, and next_move advances only on
            // a match, so each move is counted once, at its first image.
            const int wanted = 100 + 30 * static_cast<int>(next_move) - 8;
            if (x != wanted) return;
            const double ms = (pc.frame_us() - move_at[next_move]) / 1000.0;
            worst_move_ms = std::max(worst_move_ms, ms);
            sum_move_ms += ms;
            ++moves;
            ++next_move;
        };
        int16_t row = 9, column = 4, key = 0;
        for (int i = 0; i < kClicks; ++i) {
            game.PICKCELL(row, column, key);
            // Call i is paired with press i, so each PICKCELL must return for exactly one click.
            // The time runs from the press, not the release.
            const double ms = (pc.frame_us() - press_at[static_cast<size_t>(i)]) / 1000.0;
            worst_click_ms = std::max(worst_click_ms, ms);
            sum_click_ms += ms;
            ++clicks;
        }
        end_program();
    });
    std::filesystem::remove_all(dir);
    // Without this check, the averages below would divide by zero.
    if (moves == 0 || clicks == 0) {
        std::fprintf(stderr, "bench_ecorama_cursor: the cursor did not follow the script\n");
        return 1;
    }
    std::printf(
        "ecorama cell cursor (real time): the image follows a pointer move in %.1f ms on average, "
        "%.1f ms at most over %d moves; a click is taken in %.1f ms on average, %.1f ms at most "
        "over %d clicks (budget 20 ms)\n",
        sum_move_ms / moves, worst_move_ms, moves, sum_click_ms / clicks, worst_click_ms, clicks);
    return 0;
}
