#pragma once
// Kravidon on a virtual PC of its own for unit tests: the shipped KRAVIDON.DAT loaded,
// sound off, and helpers that lay out a quadrant and read the screen.
#include <string>

#include "console/cp437.h"
#include "console/files.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "support/program_run.h"
#include "support/test_machine.h"

namespace gamepack::kravidon_test {

struct Game {
    testing::TestMachine t;
    Kravidon k{t.pc};

    Game() {
        const auto text = testing::read_file(GAMEPACK_SOURCE_DIR "/kravidon/KRAVIDON.DAT");
        k.data_ = kravidon::read_kravidon_data(Files::split_lines(text));
        k.sound_ = 0;
        k.shared.SOUNDSETTING = 0;
        k.delay_ = Fixed(1);
    }

    // The Vindicator alone at sector (row, column) of quadrant (4, 4) of an empty
    // galaxy, with 3000 units of energy.
    void empty_quadrant(int row = 5, int column = 5) {
        for (auto& r : k.code_) r.fill(0);
        for (auto& r : k.record_) r.fill("***");
        k.qr_ = 4, k.qc_ = 4, k.sr_ = static_cast<int16_t>(row),
        k.sc_ = static_cast<int16_t>(column);
        for (int r = 0; r <= 11; ++r) k.map_[r] = std::string(36, ' ');
        k.map_[12].clear();
        k.slots_.fill({});
        k.q_grax_ = k.q_bases_ = k.q_stars_ = 0;
        k.merchant_ = 0;
        k.grax_total_ = k.grax_initial_ = 20;
        k.energy_ = 3000, k.shields_ = 0, k.torpedoes_ = 10;
        k.device_.fill(Fixed(0));
        k.set_cell(row, column, kravidon::kVindicatorCell);
        k.prev_qr_ = k.qr_, k.prev_qc_ = k.qc_, k.prev_sr_ = k.sr_, k.prev_sc_ = k.sc_;
    }
    // A warship in slot `slot` at (row, column).
    void warship(int slot, int row, int column, int energy,
                 const std::string& shape = kravidon::kGraxianShape1) {
        k.slots_[slot] = {static_cast<int16_t>(row), static_cast<int16_t>(column),
                          static_cast<int16_t>(energy)};
        k.set_cell(row, column, shape);
        ++k.q_grax_;
        k.code_[k.qr_][k.qc_] = static_cast<int16_t>(k.code_[k.qr_][k.qc_] + 100);
    }
    // The characters of a screen row, as UTF-8.
    std::string row(int r) const {
        std::string text;
        for (int c = 1; c <= 80; ++c) text += static_cast<char>(t.pc.visible_text().at(r, c).ch);
        return cp437_to_utf8(text);
    }
    std::string screen() const {
        std::string text;
        for (int r = 1; r <= 25; ++r) text += row(r) + "\n";
        return text;
    }
    // The screens every `step_s` seconds from `from_s` to `to_s`, one after another in
    // `watched`: a notice that the order's closing redisplay clears is seen there.
    // Schedule it after the keys it follows.
    void watch(double from_s, double to_s, double step_s = 0.25) {
        for (double at = from_s; at <= to_s; at += step_s)
            t.fe.schedule(static_cast<int64_t>(at * 1e6),
                          [this](Machine&) { watched += screen(); });
    }
    std::string watched;
    // Types `text` (then Enter) from `at_s` seconds of machine time on.
    void type(const std::string& text, double at_s) { t.type(cp437(text) + "\r", at_s); }
    double now_s() { return t.pc.now_us() / 1e6; }
};

}  // namespace gamepack::kravidon_test
