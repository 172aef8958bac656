// When the window, the page and the terminal show their next frame.
#include "console/frame_pace.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/test_machine.h"

namespace gamepack {
namespace {

// A changed picture waits for its frame, at most one each 16 ms, and a sleep ends when
// that frame is due; a redraw or a renewal brings a frame of its own.
TEST(FramePace, AChangedPictureIsShownAtMostOnceEachSixteenMilliseconds) {
    testing::TestMachine t;
    FramePace pace;
    const auto shown = [&] {
        const FramePace::Frame f = pace.show(t.pc);
        return std::pair{f.picture_changed, f.redraw};
    };
    ASSERT_TRUE(pace.waiting(t.pc) && pace.due(t.pc));
    EXPECT_EQ(shown(), std::pair(true, true));  // the first frame draws everything
    EXPECT_FALSE(pace.waiting(t.pc));
    EXPECT_EQ(pace.sleep_us(t.pc, 1'000'000), 1'000'000);  // nothing waits: a full sleep

    t.pc.print("x");
    EXPECT_TRUE(pace.waiting(t.pc));
    EXPECT_FALSE(pace.due(t.pc));
    EXPECT_EQ(pace.sleep_us(t.pc, 1'000'000), FramePace::kFrameUs);
    t.pc.wait_s(0.010);
    EXPECT_FALSE(pace.due(t.pc));
    EXPECT_EQ(pace.sleep_us(t.pc, 1'000'000), FramePace::kFrameUs - 10'000);
    t.pc.wait_s(0.006);
    EXPECT_TRUE(pace.due(t.pc));
    EXPECT_EQ(pace.sleep_us(t.pc, 1'000'000), 0);
    EXPECT_EQ(shown(), std::pair(true, false));

    pace.redraw();
    EXPECT_TRUE(pace.waiting(t.pc));
    EXPECT_EQ(shown(), std::pair(false, true));
    pace.renew(t.pc);
    EXPECT_EQ(shown(), std::pair(true, true));
    EXPECT_FALSE(pace.waiting(t.pc));
}

}  // namespace
}  // namespace gamepack
