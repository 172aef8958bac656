// Kravidon's figures: generating a mission and entering its first quadrant (budget
// 1 ms), a game tick of 1 s in real time (within 1 ms of its mark, median 0.5 ms), and
// the siren (effect D, 564 tones) back to back: its sound-log lines against its nominal
// length (within 1 %).
//   bench_kravidon [TICKS]      (default 10 real-time ticks)
#include "kravidon/kravidon.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "bench_common.h"
#include "console/files.h"
#include "console/program.h"

namespace {

using namespace gamepack;

kravidon::KravidonData shipped_data(Machine& pc) {
    const auto lines = pc.files().read_lines(pc.files().data_file("KRAVIDON.DAT"));
    return lines ? kravidon::read_kravidon_data(*lines) : kravidon::KravidonData{};
}

// Adds up the lengths of the stretches the voice queues.
struct SirenLength : SoundFollower {
    void follow(const SoundTimeline& timeline, int64_t) override {
        for (const Stretch& s : timeline.take_since(place)) seconds += s.duration_us / 1e6;
    }
    int64_t sound_needed_from_us() const override { return std::numeric_limits<int64_t>::max(); }
    uint64_t place = 0;
    double seconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int ticks = static_cast<int>(bench::seconds_arg(argc, argv, 10));
    bench::default_env("GAMEPACK_VIDEO", "headless");
    bench::default_env("GAMEPACK_TIME", "real");
    bench::default_env("GAMEPACK_TAIL", std::to_string(ticks + 60));

    double mission_ms = 0, siren_logged_s = 0, siren_nominal_s = 0;
    std::vector<double> late_ms;
    const int status = run_program("bench_kravidon", argc, argv, [&](Machine& pc) {
        Kravidon game(pc);
        game.data_ = shipped_data(pc);
        game.sound_ = 0;
        // Missions from set-up to the first quadrant on the screen, without the pauses
        // of the orders text and the name.
        constexpr int kMissions = 200;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kMissions; ++i) {
            game.generate_galaxy();
            game.read_quadrant();
            game.populate_quadrant();
            game.status_panel();
            game.docking_test();
        }
        mission_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count() /
            kMissions;

        // Ticks of 1 s: how late each ends after its mark.
        game.delay_ = Fixed(1);
        game.tick();
        int64_t mark_us = pc.now_us();
        for (int i = 0; i < ticks; ++i) {
            game.tick();
            const int64_t now_us = pc.now_us();
            late_ms.push_back(std::abs(static_cast<double>(now_us - mark_us - 1'000'000)) / 1000);
            mark_us = now_us;
        }

        // The siren as the sound log writes it: followed as the log follows the voice.
        game.sound_ = 2;
        SirenLength siren;
        siren.place = pc.sound().appended();
        pc.follow_sound(&siren);
        game.effect('D');
        siren.follow(pc.sound(), pc.timeline_us());
        pc.follow_sound(nullptr);
        siren_logged_s = siren.seconds;
        for (int pass = 0; pass < 2; ++pass) {
            for (int f = 2200; f >= 800; f -= 10) siren_nominal_s += 50.0 / f / 18.2;
            for (int f = 800; f <= 2200; f += 10) siren_nominal_s += 50.0 / f / 18.2;
        }
        end_program();
    });
    if (status != ProgramExit::kNormal || late_ms.empty()) {
        std::fprintf(stderr, "bench_kravidon: the run did not end as expected (status %d)\n",
                     status);
        return 1;
    }
    std::sort(late_ms.begin(), late_ms.end());
    std::printf("kravidon mission set-up and first quadrant: %.3f ms (budget 1 ms)\n", mission_ms);
    std::printf(
        "kravidon tick of 1 s: median %.3f ms, worst %.3f ms off its mark over %zu ticks "
        "(budgets 0.5 ms, 1 ms)\n",
        late_ms[late_ms.size() / 2], late_ms.back(), late_ms.size());
    std::printf("kravidon siren: %.4f s logged for %.4f s nominal (%.2f %%; budget 1 %%)\n",
                siren_logged_s, siren_nominal_s,
                100 * std::abs(siren_logged_s - siren_nominal_s) / siren_nominal_s);
    return 0;
}
