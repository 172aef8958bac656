// The message rows below the board: a message that runs on under the player rack is
// cleared wholly when its rows are blanked, the rack is whole again, and the end of a
// game shows its own message alone.
#include <gtest/gtest.h>

#include "support.h"

namespace gamepack::ecorama_test {
namespace {

// What a message left beside the rack: the characters of rows 22 to 25 right of
// column 68 that are not the rack's own (on row 22 it holds columns 71 to 79).
std::string left_beside_the_rack(const Game& g) {
    std::string left;
    for (int row = 22; row <= 25; ++row) {
        for (int c = 69; c <= 80; ++c) {
            if (row == 22 && c >= 71 && c <= 79) continue;
            const unsigned char ch = g.t.pc.cell(row, c).ch;
            if (ch != 0 && ch != ' ') left += static_cast<char>(ch);
        }
    }
    return left;
}

// Nothing of a message shows left of the rack (column 69, which the rack does not
// cover), and the rack is as SHOWRACK draws it.
void expect_clean_and_rack_whole(Game& g, int highlighted, const char* what) {
    EXPECT_EQ(left_beside_the_rack(g), "") << what;
    for (int y = 294; y < 350; ++y)
        for (int x = 544; x < 552; ++x) ASSERT_EQ(g.pixel(x, y), 0) << what << " " << x << "," << y;
    const PixelBlock rack = g.t.pc.graphics().get(552, 140, 639, 349);
    g.game.SHOWRACK(highlighted);
    EXPECT_EQ(g.t.pc.graphics().get(552, 140, 639, 349).pixels, rack.pixels) << what;
}

TEST(EcoramaMessages, AHarvestMessageUnderTheRackGoesWhollyWithItsRows) {
    // A person with a long name adds his markers: the message's first row runs on to
    // column 80, under the rack.
    Game g;
    g.plain_board(0);
    g.game.players_[1].name = "Bartholomew Fit";
    for (int r = 1; r <= 6; ++r) g.put(1, 1, r, 1);
    g.game.players_[1].reserve = 1;
    g.game.current_ = 1;
    bool ran_on = false;
    g.t.fe.schedule(testing::TestMachine::us(99),
                    [&](Machine&) { ran_on = g.row_text(24).substr(68, 12) == "til your mov"; });
    g.t.key(Key{'\r', 0, 0}, 100);
    g.t.key(Key{'x', 0, 0}, 110);
    g.game.HARVEST();
    ASSERT_TRUE(ran_on) << g.row_text(24);
    expect_clean_and_rack_whole(g, 1, "harvest");
}

TEST(EcoramaMessages, TheComputersRemarksUnderTheRackGoWhenTheNextMoveBlanksItsRows) {
    // A marker too big for the one move: no capture, no random step, the full scan
    // finds none it can carry, and it gives up. These remarks fill row 23 past the rack.
    Game g;
    g.plain_board();
    g.put(1, 1, 2, 2);
    g.put(2, 3, 10, 4);
    g.game.draws_[4] = 2;  // "     Hmmmm!  ", "Not much to choose from!  "
    g.game.draws_[3] = 2;  // "I don't know where to go!  "
    g.game.reset_search();
    g.game.blank_rows(22, 25);
    g.t.pc.locate(23, 1);
    g.game.current_ = 2;
    g.game.players_[2].moves = 1;
    int16_t r = 0, c = 0, r2 = 0, c2 = 0;
    g.game.COMPUTERMOVE(r, c, r2, c2);
    ASSERT_EQ(g.row_text(23).substr(68, 12), "where to go!") << g.row_text(23);
    g.game.blank_rows(22, 25);
    expect_clean_and_rack_whole(g, 2, "remarks");
}

TEST(EcoramaMessages, TheEndOfAGameShowsItsOwnMessageAlone) {
    for (const int end_code : {kNobodySurvived, 2, kTerminated}) {
        Game g;
        g.plain_board(0);
        g.put(2, 1, 9, 4);
        g.game.current_ = 1;
        g.t.key(Key{'x', 0, 0}, 100);
        g.game.FAMINE();
        ASSERT_EQ(g.row_text(22).substr(0, 18), "FAMINE has struck!");
        g.game.ENDGAME(end_code);
        const std::string row = g.row_text(22);
        EXPECT_EQ(row.substr(0, 19), std::string(19, ' ')) << row;
        // Nothing of the famine's zone line is left after the end's own words.
        EXPECT_EQ(row.find("perish"), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace gamepack::ecorama_test
