// The screen dump and the picture tell the same story: every character the dump shows
// on Ecorama's graphics screens is in the picture, glyph in the dump's foreground and
// the rest of its cell in the dump's background.
#include "picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

#include "support.h"
#include "support/test_machine.h"

namespace gamepack::ecorama_test {
namespace {

TEST(EcoramaPicture, MarkersShowInTheDumpAsThePictureShowsThemPlacedRemovedAndPaintedOver) {
    Game g(5, false);
    g.six_creatures();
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

// A front end that compares the dump with the picture whenever the picture has changed,
// at most every 50 ms of the game's time, and notes what the message rows showed.
class Watch : public testing::TestFrontEnd {
  public:
    Watch() : TestFrontEnd(DisplayCaps{}) {}
    void pump(Machine& pc) override {
        TestFrontEnd::pump(pc);
        if (pc.mode() != ScreenMode::kGraphics || pc.picture_serial() == serial_ ||
            pc.now_us() < next_check_us_)
            return;
        serial_ = pc.picture_serial();
        next_check_us_ = pc.now_us() + 50'000;
        for (const std::string& d : disagreements(pc))
            if (found.size() < 10) found.push_back(d + " at " + std::to_string(pc.now_us() / 1e6));
        for (int row = 22; row <= 25; ++row) {
            std::string text;
            for (int c = 1; c <= 80; ++c)
                text += static_cast<char>(pc.visible_text().at(row, c).ch);
            for (const char* s : {"It's HARVEST time!", "FAMINE has struck!", "It's my move.",
                                  "GAME TERMINATED", "Would you like"})
                if (text.find(s) != std::string::npos) seen.insert(s);
        }
    }
    std::vector<std::string> found;
    std::set<std::string> seen;

  private:
    uint64_t serial_ = 0;
    int64_t next_check_us_ = 0;
};

// A whole run of the program on random keys from `seed`: the opening questions (no
// rules, no sound, comparing or not), then keys that play (no N, which would end the
// program at its questions; Esc now and then, which ends a game).
void play(Watch& fe, unsigned seed, bool compare, double virtual_s) {
    // A folder of its own for the tally file, new each run: the run asks the disk question.
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) /
                                       ("ecorama_picture_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    FilePlaces places;
    places.data_dir_override = GAMEPACK_SOURCE_DIR "/ecorama";
    places.current_dir = home.string();
    places.xdg_data_home = home.string();
    Machine pc(fe, Clock(true, (10LL * 3600 + seed) * 1'000'000, {1990, 1, 1}), Files(places));
    fe.attach(pc);
    fe.stop_us = static_cast<int64_t>(virtual_s * 1e6);
    auto key_at = [&](double at_s, Key k) {
        fe.schedule(static_cast<int64_t>(at_s * 1e6),
                    [k](Machine& m) { m.input(InputEvent::key_press(k)); });
    };
    key_at(1, Key{'n', 0, 0});
    key_at(1.3, Key{'n', 0, 0});
    key_at(1.6, Key{static_cast<uint8_t>(compare ? 'y' : 'n'), 0, 0});
    if (compare) key_at(15, Key{'4', 0, 0});
    std::vector<Key> keys(6, Key{'\r', 0, 0});
    for (uint8_t s : {scan::kUp, scan::kDown, scan::kLeft, scan::kRight, scan::kHome, scan::kEnd,
                      scan::kPgUp, scan::kPgDn})
        keys.push_back(Key{0, s, 0});
    for (char c : std::string("yy 1a")) keys.push_back(Key{static_cast<uint8_t>(c), 0, 0});
    std::mt19937 rng(seed);
    std::exponential_distribution<double> gap(3.0);
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    std::uniform_int_distribution<int> esc(0, 100);
    for (double t = 17; t < virtual_s; t += 0.02 + gap(rng))
        key_at(t, esc(rng) == 0 ? Key{27, 0, 0} : keys[pick(rng)]);
    Ecorama game(pc);
    try {
        game.run();
    } catch (const ProgramExit&) {
    }
    std::filesystem::remove_all(home);
}

TEST(EcoramaPicture, TheDumpShowsWhatThePictureShowsThroughWholeGames) {
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        Watch fe;
        play(fe, seed, seed % 2 == 0, 1500);
        EXPECT_TRUE(fe.found.empty())
            << "seed " << seed << ": " << ::testing::PrintToString(fe.found);
        seen.insert(fe.seen.begin(), fe.seen.end());
    }
    // The runs met the screens that matter.
    EXPECT_EQ(seen.size(), 5u) << ::testing::PrintToString(seen);
}

}  // namespace
}  // namespace gamepack::ecorama_test
