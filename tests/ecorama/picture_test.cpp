// The screen dump and the picture tell the same story: every character the dump shows
// on Ecorama's graphics screens is in the picture, glyph in the dump's foreground and
// the rest of its cell in the dump's background.
#include "picture.h"

#include <gtest/gtest.h>

#include "support.h"

namespace gamepack::ecorama_test {
namespace {

TEST(EcoramaPicture, MarkersShowInTheDumpAsThePictureShowsThemPlacedRemovedAndPaintedOver) {
    Game g(5, false);
    g.game.player_count_ = 6;
    for (int i = 1; i <= 6; ++i)
        g.game.players_[static_cast<size_t>(i)].type = static_cast<int16_t>(i);
    g.plain_board(0);
    // Every creature in every size, on cells of every zone.
    for (int player = 1; player <= 6; ++player)
        for (int size = 0; size <= 9; ++size)
            g.put(player, size, 2 * size % 19 + 1, (player + size) % 8 + 1);
    EXPECT_EQ(disagreements(g.t.pc), std::vector<std::string>{}) << "placed";
    for (int r = 1; r <= kRows; r += 2) {
        for (int c = 1; c <= kColumns; ++c) {
            int16_t owner = 0;
            if (g.game.owner_[r][c] != 0) g.game.REMOVEMARKER(owner, r, c);
        }
    }
    EXPECT_EQ(disagreements(g.t.pc), std::vector<std::string>{}) << "removed";
    // A new board over the old picture, as a game without comparing draws it.
    g.generate(5);
    EXPECT_EQ(disagreements(g.t.pc), std::vector<std::string>{}) << "a new board";
}

}  // namespace
}  // namespace gamepack::ecorama_test
