#pragma once
// An Ecorama on a virtual PC with its graphics screen open and the sound off: boards
// generated from a seed, or a plain board of one zone; players set up directly.
#include <string>
#include <vector>

#include "ecorama/ecorama.h"
#include "support/test_machine.h"

namespace gamepack::ecorama_test {

using namespace ecorama;

struct Game {
    explicit Game(int humans = 1, bool computer = true, FilePlaces places = {})
        : t({}, 12LL * 3600 * 1'000'000, {1990, 1, 1}, places), game(t.pc) {
        t.pc.set_screen(ScreenMode::kGraphics);
        game.sound_ = 0;
        game.MAKECURSORIMAGE();
        game.DRAWGAMESCREEN();
        game.player_count_ = static_cast<int16_t>(humans + (computer ? 1 : 0));
        game.humans_allot_ = 28;
        game.computer_allot_ = computer ? 24 : 0;
        for (int i = 1; i <= game.player_count_; ++i) {
            auto& p = game.players_[static_cast<size_t>(i)];
            p.type = static_cast<int16_t>(i);
            p.name = computer && i == game.player_count_ ? "Ecorama" : "P" + std::to_string(i);
            p.reserve = computer && i == game.player_count_ ? 24 : 28;
        }
        game.current_ = 1;
        // As a generation leaves it: the event slots of the draw table filled.
        game.DRAWEVENT(game.draw_limit_, game.draws_);
    }
    // A board of the seed's generation.
    void generate(int seed) {
        t.pc.random().seed(seed);
        game.generate_once();
    }
    // Every cell in zone `zone` (1-6), or in the zone its row gives when 0: zone
    // ((row - 1) % 6) + 1.
    void plain_board(int zone = 2) {
        GraphicsScreen& g = t.pc.graphics();
        draw_outlines(g, 0);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                const int z = zone != 0 ? zone : (r - 1) % 6 + 1;
                const Point s = fill_seed(r, c);
                g.paint(s.x, s.y, kZones[static_cast<size_t>(z)].colour, 0);
                game.zone_[r][c] = kZones[static_cast<size_t>(z)].colour;
                game.owner_[r][c] = 0;
                game.size_[r][c] = 0;
            }
        }
    }
    // Six people, each the creature of his own slot's zone, on a plain board whose rows
    // run through the six zones.
    void six_creatures() {
        game.player_count_ = 6;
        for (int i = 1; i <= 6; ++i)
            game.players_[static_cast<size_t>(i)].type = static_cast<int16_t>(i);
        plain_board(0);
    }
    void water(int row, int column) {
        const Point s = fill_seed(row, column);
        t.pc.graphics().paint(s.x, s.y, kWater, 0);
        game.zone_[row][column] = kWater;
        game.owner_[row][column] = kWater;
    }
    void put(int player, int size, int row, int column) {
        game.PLACEMARKER(player, size, row, column);
    }
    // The text of a row of the screen (graphics text record).
    std::string row_text(int row) const {
        std::string s;
        for (int c = 1; c <= 80; ++c) {
            const unsigned char ch = t.pc.cell(row, c).ch;
            s += ch == 0 ? ' ' : static_cast<char>(ch);
        }
        return s;
    }
    // A mouse with three buttons, as the start-up finds it.
    void with_mouse() {
        game.shared.MOUSEPRESENT = 3;
        t.pc.mouse().installed = true;
        t.pc.mouse().buttons = 3;
    }
    int pixel(int x, int y) const { return t.pc.graphics().point(x, y); }

    testing::TestMachine t;
    Ecorama game;
};

}  // namespace gamepack::ecorama_test
