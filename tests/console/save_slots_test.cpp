// The save slots: where their files go and their names, what a slot holds as the
// lists show it, and what loading an empty, damaged or foreign slot says.
#include "console/menu/save_slots.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gamepack {
namespace {
namespace fs = std::filesystem;

// Save slots are tested on real files in a temporary folder that is made for each test and removed
// after it. FilePlaces points both the current folder and the data folder into it, so a SaveSlots
// built on those Files never touches the player's own saves. The tests write through the slots, or
// put something unusable at a slot's path, and then compare what read and summary report. The two
// must agree: read gives the reason in words, summary just the state for the lists.
class SaveSlotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a string it can change, and root
        // is taken only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "gamepack-slots-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        // Only cwd is made. The xdg folder is left out so that a test can see when it is created.
        fs::create_directories(root / "cwd");
        places.current_dir = (root / "cwd").string();
        places.xdg_data_home = (root / "xdg").string();
    }
    void TearDown() override { fs::remove_all(root); }

    // Apart from program and version the contents are fixed, so two calls with the same arguments
    // compare equal and can serve as the expected value.
    static Save save_of(const std::string& program, const std::string& version) {
        Save s;
        s.program = program;
        s.version = version;
        s.saved_at = "2024-05-01 14:03:22";
        s.moment_us = 61'000'000;
        s.picture.pixels.assign(SavePicture::kWidth * SavePicture::kHeight, Rgb{1, 2, 3});
        s.tape = "# gamepack recording 1\nk\n";
        return s;
    }

    fs::path root;
    FilePlaces places;
};

TEST_F(SaveSlotsTest, SlotsLiveInSavesOfTheScoreFilesPlace) {
    const Files files(places);
    const SaveSlots slots(files, "rollgrid", "1.0.0");
    const fs::path saves = root / "xdg/gamepack/saves";
    // Checked after the slots are built, so merely making them must leave the disk alone.
    EXPECT_FALSE(fs::exists(saves));  // nothing is created until a save is written
    EXPECT_EQ(slots.path(1), (saves / "rollgrid-1.sav").string());
    EXPECT_EQ(slots.path(9), (saves / "rollgrid-9.sav").string());
    EXPECT_EQ(slots.path(SaveSlots::kAuto), (saves / "rollgrid-auto.sav").string());

    // The write has to create the missing folders itself.
    ASSERT_TRUE(slots.write(4, save_of("rollgrid", "1.0.0")));
    std::string error;
    const auto back = slots.read(4, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, save_of("rollgrid", "1.0.0"));
    const SlotSummary s = slots.summary(4);
    EXPECT_EQ(s.state, SlotSummary::State::kGame);
    EXPECT_EQ(s.program, "rollgrid");
    EXPECT_EQ(s.saved_at, "2024-05-01 14:03:22");
    EXPECT_EQ(s.moment_us, 61'000'000);
    EXPECT_EQ(s.picture, back->picture);
    slots.remove(4);
    EXPECT_EQ(slots.summary(4).state, SlotSummary::State::kEmpty);

    // Run from a folder that holds the data file, beside it.
    std::ofstream(root / "cwd/ROLLGRID.DAT") << "data\r\n";
    // The same slots object now answers with another folder, so the place is worked out at each
    // call and not kept from the start. Saves follow the data file as soon as it is there.
    EXPECT_EQ(slots.path(2), (root / "cwd/saves/rollgrid-2.sav").string());
}

TEST_F(SaveSlotsTest, WhatCannotBeLoadedSaysWhyAndIsListedSo) {
    const Files files(places);
    const SaveSlots slots(files, "kravidon", "1.0.0");
    ASSERT_TRUE(slots.write(1, save_of("kravidon", "1.0.0")));
    // Writing doesn't compare program or version with those of the slots; the mismatch is found on
    // reading. That lets the test plant foreign saves through the normal path.
    ASSERT_TRUE(slots.write(2, save_of("turngate", "1.0.0")));
    ASSERT_TRUE(slots.write(3, save_of("kravidon", "0.9.0")));
    std::string text = save_text(save_of("kravidon", "1.0.0"));
    // This goes around write to leave half a save in the slot. The folder exists already, thanks
    // to the writes above.
    std::ofstream(slots.path(5), std::ios::binary) << text.substr(0, text.size() / 2);
    // A folder where the file should be: the slot counts as damaged, not empty, because something
    // is there.
    fs::create_directories(slots.path(6));

    const struct {
        int slot;
        SlotSummary::State state;
        const char* error;  // empty: it loads
    } cases[] = {
        {1, SlotSummary::State::kGame, ""},
        {2, SlotSummary::State::kDamaged, "Slot 2 cannot be loaded: it holds a game of turngate."},
        {3, SlotSummary::State::kDamaged,
         "Slot 3 cannot be loaded: it was saved by version 0.9.0, this is 1.0.0."},
        {4, SlotSummary::State::kEmpty, "Slot 4 is empty."},
        {5, SlotSummary::State::kDamaged, "Slot 5 cannot be loaded: is cut short."},
        {6, SlotSummary::State::kDamaged, "Slot 6 cannot be loaded: is not a regular file."},
        {SaveSlots::kAuto, SlotSummary::State::kEmpty, "The last game is empty."},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto save = slots.read(c.slot, error);
        EXPECT_EQ(save.has_value(), *c.error == '\0') << c.slot;
        // The error is compared only when nothing was loaded; a successful read counts as an empty
        // reason.
        EXPECT_EQ(save ? "" : error, c.error) << c.slot;
        // A sound file of another program or version is listed as damaged too, since it can't be
        // loaded here.
        EXPECT_EQ(slots.summary(c.slot).state, c.state) << c.slot;
    }
}

}  // namespace
}  // namespace gamepack
