// Kravidon's siren (effect D: 564 tones of 1.2 to 3.4 ms each, back to back) in a real
// front end (the window when GAMEPACK_VIDEO=sdl), as the audio device plays it. Writes
// one line to OUTFILE: the device buffers that went dry while the siren played (a
// moment between two queued tones that neither covered, so the device played silence
// there), and the silence inside the siren's timeline.
//   bench_kravidon_siren OUTFILE
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/audio/audio.h"
#include "console/program.h"
#include "kravidon/kravidon.h"

namespace {

// Takes every stretch the voice queues while it follows the timeline (the machine lets
// go of what its readers no longer need).
struct Collector : gamepack::SoundFollower {
    uint64_t place = 0;
    std::vector<gamepack::Stretch> taken;
    void follow(const gamepack::SoundTimeline& timeline, int64_t) override {
        const auto fresh = timeline.take_since(place);
        taken.insert(taken.end(), fresh.begin(), fresh.end());
    }
    int64_t sound_needed_from_us() const override { return INT64_MAX; }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace gamepack;
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_kravidon_siren OUTFILE\n");
        return 1;
    }
    std::vector<Stretch> siren;
    uint64_t dry = 0;
    const int status = run_program("bench_kravidon_siren", argc, argv, [&](Machine& pc) {
        Kravidon game(pc);
        game.sound_ = 2;
        // The first picture and the audio device settle first.
        pc.wait_until_us(pc.timeline_us() + 500'000);
        Collector collector;
        collector.place = pc.sound().appended();
        pc.follow_sound(&collector);
        const uint64_t dry_before = AudioOut::dry_buffers();
        game.effect('D');
        // The device plays a little behind: it has rendered the whole siren by then.
        pc.wait_until_us(pc.sound().end_us() + 300'000);
        dry = AudioOut::dry_buffers() - dry_before;
        pc.follow_sound(nullptr);
        siren = collector.taken;
        end_program();
    });
    if (status != 0 || siren.empty()) return status == 0 ? 1 : status;

    int64_t gaps_us = 0, sounding_us = 0;
    int gaps = 0;
    for (size_t i = 0; i < siren.size(); ++i) {
        sounding_us += siren[i].duration_us;
        const int64_t gap = i == 0 ? 0 : siren[i].start_us - siren[i - 1].end_us();
        if (gap > 0) gaps_us += gap, ++gaps;
    }
    const int64_t span_us = siren.back().end_us() - siren.front().start_us;
    const int64_t buffer_us = int64_t{AudioOut::kBufferSamples} * 1'000'000 / AudioOut::kRate;
    if (FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f,
                     "%llu of about %lld device buffers dry; %zu tones sound %.1f ms in %.1f ms, "
                     "%d gaps of silence between them (%.1f ms)\n",
                     static_cast<unsigned long long>(dry),
                     static_cast<long long>(span_us / buffer_us + 1), siren.size(),
                     sounding_us / 1e3, span_us / 1e3, gaps, gaps_us / 1e3);
        std::fclose(f);
    }
    return 0;
}
