// The whole program on a virtual PC: start-up to the end, and what the set-up screen
// shows in its pixels.
#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "support.h"

namespace gamepack::turngate_test {
namespace {

FilePlaces shipped_data() {
    FilePlaces p;
    p.data_dir_override = GAMEPACK_SOURCE_DIR "/turngate";
    p.xdg_data_home = (std::filesystem::temp_directory_path() / "turngate_start_xdg").string();
    return p;
}

TEST(TurngateStart, EscAtTheSoundQuestionThenPlayStillPreparesThePlayScreen) {
    testing::TestMachine t(DisplayCaps{}, 10LL * 3600 * 1'000'000, CivilDate{1990, 3, 5},
                           shipped_data());
    Turngate game(t.pc);
    t.key(Key{27, 0, 0}, 18);  // Esc at the sound question
    t.type("y", 21);           // play again
    t.key(Key{27, 0, 0}, 40);  // Esc in play
    t.type("n", 45);           // and leave
    int palette_11 = -1;
    game.before_fill = [&](int x, int y, int, int) {
        if (x == 300 && y == 174) palette_11 = t.pc.palette()[11];
    };
    game.run();
    EXPECT_EQ(palette_11, 38);
    EXPECT_EQ(game.sound_, 0);
    EXPECT_EQ(game.run_best_, 725);  // 100 from the first end, then the game's 725
    EXPECT_EQ(t.pc.mode(), ScreenMode::kText);
}

TEST(TurngateLook, TheSetUpScreenShowsGreenFloorCyanWallsAndGreenGems) {
    Game g;
    g.t.pc.random().seed(42);
    g.game.set_up_game();
    const Board& b = g.game.board_;
    int gems = 0;
    for (int r = kTopRow; r <= kBottomRow; ++r) {
        for (int c = kLeftColumn; c <= kRightColumn; ++c) {
            if (b[r - 1][c - 1] == static_cast<char>(kGem)) {
                ++gems;
                EXPECT_EQ(g.cell_pixel(r, c, 3, 7), 2) << r << "," << c;  // the gem's middle
                EXPECT_EQ(g.cell_pixel(r, c, 0, 0), 0);
            }
        }
    }
    EXPECT_EQ(gems, kGems);
    EXPECT_EQ(g.cell_pixel(3, 2, 4, 7), 10);   // floor
    EXPECT_EQ(g.cell_pixel(1, 40, 0, 5), 3);   // the frame
    EXPECT_EQ(g.cell_pixel(9, 28, 2, 7), 3);   // a wall inside
    EXPECT_EQ(g.cell_pixel(9, 28, 4, 7), 10);  // its channel
    EXPECT_EQ(g.cell_pixel(8, 75, 0, 0), 0);   // the side panel stays black
    const std::string prompt = "<< Press cursor key, <SPACE>, or <S>pin when ready >>";
    EXPECT_EQ(g.screen_text(25, 10, prompt.size()), prompt);
}

}  // namespace
}  // namespace gamepack::turngate_test
