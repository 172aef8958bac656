// The keys and the shift state the window and the page hand the machine, and the wait
// that keeps a failure report on the screen.
#include "console/view/player_input.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/machine.h"
#include "console/pc_keys.h"
#include "support/test_machine.h"

namespace gamepack {
namespace {

// A front end that reports the real modifiers as they change, as the window does.
struct ModifiersFrontEnd : testing::TestFrontEnd {
    ModifiersFrontEnd() : TestFrontEnd(DisplayCaps{}) {}
    InputCaps input_caps() const override { return InputCaps{3, false}; }
};

struct Pixels {
    ModifiersFrontEnd fe;
    Machine pc{fe, Clock(true, 0, {1990, 1, 1}), Files(FilePlaces{})};
    view::PlayerInput input{false};
};

TEST(PlayerInput, TheShiftStateIsWhatIsHeldWithTheInsertStateTheInsKeyTurns) {
    Pixels p;
    HeldKeys held;
    held.right_shift = held.num_lock = true;
    p.input.held(p.pc, held);
    EXPECT_EQ(p.pc.shift_state(), kRightShift | kNumLock);
    const Key ins = pc_key(PcKey::kIns, {});
    p.input.key(p.pc, ins);
    p.input.held(p.pc, held);
    EXPECT_EQ(p.pc.shift_state(), kRightShift | kNumLock | kInsert);
    p.input.key(p.pc, ins);
    p.input.held(p.pc, HeldKeys{});
    EXPECT_EQ(p.pc.shift_state(), 0);
    EXPECT_EQ(p.pc.keyboard().size(), 2u);  // both Ins keys reach the program
}

TEST(PlayerInput, TextIsItsCp437CharacterAndWhatCp437LacksIsDropped) {
    Pixels p;
    for (const char32_t c : {U'a', U'\u00e9', U'\u20ac', U'\u2591', U'\0'}) p.input.text(p.pc, c);
    EXPECT_EQ(p.pc.inkey(), "a");
    EXPECT_EQ(p.pc.inkey(), "\x82");  // é
    EXPECT_EQ(p.pc.inkey(), "\xb0");  // the light shade
    EXPECT_EQ(p.pc.inkey(), "");
}

// The report stays until a key that is not a modifier; while it stays, neither keys
// nor text reach the program.
TEST(PlayerInput, AFailureReportStaysUntilAKeyThatIsNoModifier) {
    Pixels p;
    EXPECT_TRUE(p.input.reaches_program(false));
    std::vector<bool> reached;
    const auto press = [&](bool modifier) {
        return [&, modifier](Machine& pc) {
            reached.push_back(p.input.reaches_program(modifier));
            p.input.text(pc, U'x');
        };
    };
    p.fe.schedule(100'000, press(true));
    p.fe.schedule(200'000, press(false));
    p.fe.schedule(300'000, press(false));
    p.input.keep_report(p.pc);
    EXPECT_EQ(p.pc.now_us(), 200'000);
    EXPECT_EQ(reached, (std::vector<bool>{false, false}));
    EXPECT_EQ(p.pc.keyboard().size(), 0u);
}

// Closing the window ends the wait as well.
TEST(PlayerInput, ClosingEndsTheReportsWait) {
    Pixels p;
    p.fe.schedule(100'000, [](Machine& pc) { pc.input(InputEvent::close()); });
    p.input.keep_report(p.pc);
    EXPECT_TRUE(p.pc.close_requested());
    EXPECT_LT(p.pc.now_us(), p.fe.stop_us);
}

}  // namespace
}  // namespace gamepack
