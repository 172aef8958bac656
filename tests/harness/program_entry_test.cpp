// The program entry under the harness, in-process: exit statuses, when the harness
// stops a program, the keyboard buffer, shift states, the mouse, snaps, the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/program.h"
#include "support/clean_environment.h"
#include "tones/tones.h"

namespace gamepack {
namespace {

// Runs small lambdas as whole programs through run_program inside the test process, and checks the
// exit status, standard error, the values the Machine hands back and the files the harness writes.
// The harness takes its settings from environment variables, so a test sets these, or calls
// script(), before run(). They stay set for later runs of the same test, until the next SetUp
// clears them. Each run() replaces err_.
class ProgramEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        // The programs run in this process: none of the caller's variables stay.
        testing::clear_gamepack_variables();
        setenv("GAMEPACK_VIDEO", "headless", 1);
        // A file name prefix, not a folder: dir_ + "keys" lies directly in the temporary
        // directory. The process id and test name keep tests that run side by side off each
        // other's files.
        dir_ = ::testing::TempDir() + "program_entry_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
    }

    void script(const std::string& text) {
        const std::string path = dir_ + "keys";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before a run reads it.
        std::ofstream(path) << text;
        setenv("GAMEPACK_KEYS", path.c_str(), 1);
    }

    // Runs `body` as a program; keeps what it wrote on standard error.
    int run(const std::function<void(Machine&)>& body) {
        char name[] = "entry_test";
        char* argv[] = {name, nullptr};
        ::testing::internal::CaptureStderr();
        const int status = run_program("entry_test", 1, argv, body);
        err_ = ::testing::internal::GetCapturedStderr();
        return status;
    }

    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Polls keys until the harness stops the program; the machine time it stopped at.
    int64_t stop_time_us() {
        // Stays -1 if the loop is never stopped by ProgramExit, which no expected stop time
        // matches.
        int64_t stopped = -1;
        EXPECT_EQ(run([&](Machine& pc) {
                      try {
                          for (;;) pc.inkey();
                      } catch (const ProgramExit&) {
                          stopped = pc.now_us();
                          // run_program must still see the exit to return 3; swallowed here, it
                          // would look like a normal return with status 0.
                          throw;
                      }
                  }),
                  3);
        return stopped;
    }

    std::string dir_;
    std::string err_;
};

// Status 0 is a return or end_program, 2 is fail_program with its message, 1 is another exception
// or a bad setting, and 3 is a stop by the harness.
TEST_F(ProgramEntry, ExitStatuses) {
    EXPECT_EQ(run([](Machine&) {}), 0);
    EXPECT_EQ(run([](Machine&) { end_program(); }), 0);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(run([](Machine& pc) {
                  pc.print("shown first");
                  fail_program("< TESTCARD.DAT file missing or corrupt! >");
              }),
              2);
    EXPECT_EQ(err_, "< TESTCARD.DAT file missing or corrupt! >\n");
    EXPECT_EQ(run([](Machine&) { throw std::runtime_error("boom"); }), 1);
    EXPECT_NE(err_.find("boom"), std::string::npos);
    EXPECT_EQ(run([](Machine& pc) {
                  for (;;) pc.inkey();
              }),
              3);

    // A bad variable stops the program before it starts.
    setenv("GAMEPACK_DISPLAY", "vga", 1);
    bool started = false;
    EXPECT_EQ(run([&](Machine&) { started = true; }), 1);
    EXPECT_FALSE(started);
    EXPECT_NE(err_.find("GAMEPACK_DISPLAY"), std::string::npos);
}

TEST_F(ProgramEntry, TheHarnessStopsAfterTheTailOrAtTheLimit) {
    // The end is the script's last moment plus the tail, capped by the limit. "A" comes at 0.5 s,
    // and a tail of 1 s gives 1500 ms. Keys without a wait come 0.1 s apart, so "ab" ends at 0.2 s
    // and the wait of 3 s moves the end to 3200 ms.
    const struct {
        const char* keys;
        const char* tail;
        const char* max;
        int64_t stop_ms;
    } cases[] = {
        {nullptr, nullptr, nullptr, 5000},  // no script: the default tail
        {"wait 0.5 \"A\"", "1", nullptr, 1500},
        {"\"ab\" wait 3", "0", nullptr, 3200},  // a trailing wait moves the end
        {"\"a\"", "100", "2", 2000},            // the limit wins
    };
    // Each row sets or unsets all three variables, since a value from the row before would
    // otherwise still be in the environment.
    for (const auto& c : cases) {
        if (c.keys)
            script(c.keys);
        else
            unsetenv("GAMEPACK_KEYS");
        if (c.tail)
            setenv("GAMEPACK_TAIL", c.tail, 1);
        else
            unsetenv("GAMEPACK_TAIL");
        if (c.max)
            setenv("GAMEPACK_MAX_SECONDS", c.max, 1);
        else
            unsetenv("GAMEPACK_MAX_SECONDS");
        EXPECT_EQ(stop_time_us(), c.stop_ms * 1000) << (c.keys ? c.keys : "no script");
    }
}

TEST_F(ProgramEntry, FifteenKeysWaitAndTheRestAreDropped) {
    script("\"abcdefghijklmnopqrst\"");  // 20 keys by 2.0 s
    std::string taken;
    run([&](Machine& pc) {
        pc.wait_s(3);  // not polling while they arrive
        // The first empty answer means the buffer is drained. The oldest fifteen keys, a to o, are
        // kept; p to t found it full.
        for (std::string k; !(k = pc.inkey()).empty();) taken += k;
    });
    EXPECT_EQ(taken, "abcdefghijklmno");
}

TEST_F(ProgramEntry, ShiftStateComesWithItsKey) {
    script("<S-Tab> \"a\" <C-A> <C-End>");
    std::vector<std::pair<std::string, uint16_t>> seen;
    run([&](Machine& pc) {
        while (seen.size() < 4) {
            const std::string k = pc.inkey();
            // The state is read straight after its key, before another poll can move on to the
            // next one. The plain "a" after <S-Tab> must show 0, so no shift lingers.
            if (!k.empty()) seen.emplace_back(k, pc.shift_state());
        }
    });
    // Extended keys begin with a zero byte, so their strings need an explicit length of 2; a plain
    // literal would end at that byte.
    const std::vector<std::pair<std::string, uint16_t>> expected = {
        {std::string("\0\x0F", 2), kLeftShift},
        {"a", 0},
        {"\x01", kCtrl},
        {std::string("\0\x75", 2), kCtrl}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ProgramEntry, MouseDriverIsPresentOnlyWithAMouseEvent) {
    bool installed = true;
    run([&](Machine& pc) { installed = pc.mouse_driver_installed(); });
    EXPECT_FALSE(installed);

    script("wait 1 mouse 100 200 3");
    int16_t ax = 0, bx = 0, cx = 0, dx = 0;
    int16_t before_x = -1;
    run([&](Machine& pc) {
        pc.mouse_call(ax, bx, cx, dx);  // reset: present, with its buttons
        EXPECT_EQ(ax, -1);
        EXPECT_EQ(bx, 3);
        // Function 3 returns the buttons in bx and the position in cx and dx. The function number
        // is passed by reference, so it is set again before the second call.
        int16_t f = 3;
        pc.mouse_call(f, bx, cx, dx);
        before_x = cx;
        pc.wait_s(1.5);
        f = 3;
        pc.mouse_call(f, bx, cx, dx);
    });
    EXPECT_EQ(before_x, 0);
    EXPECT_EQ(cx, 100);
    EXPECT_EQ(dx, 200);
    EXPECT_EQ(bx, 3);

    // Moves beyond the range the program gave the driver stop at its edges.
    script("wait 1 mouse 5 300 1 mouse 630 2 0");
    std::vector<std::pair<int, int>> seen;
    run([&](Machine& pc) {
        // Function 7 sets the horizontal range and function 8 the vertical one, each with its
        // minimum in the third argument and its maximum in the fourth.
        int16_t f = 7, b = 0, lo = 8, hi = 600;
        pc.mouse_call(f, b, lo, hi);
        f = 8, lo = 14, hi = 280;
        pc.mouse_call(f, b, lo, hi);
        // The moves come at 1.0 s and 1.1 s, so these two moments read the position once after
        // each.
        for (double at_s : {1.05, 1.15}) {
            pc.wait_until_us(static_cast<int64_t>(at_s * 1e6));
            int16_t g = 3, x = 0, y = 0;
            pc.mouse_call(g, b, x, y);
            seen.emplace_back(x, y);
        }
    });
    // 5 is raised to 8 and 300 cut to 280; then 630 is cut to 600 and 2 raised to 14.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{8, 280}, {600, 14}}));
}

TEST_F(ProgramEntry, SnapDumpsTheScreenAtItsMoment) {
    const std::string snap = dir_ + "snap.txt", screen = dir_ + "screen.txt";
    script("\"a\" snap " + snap + " \"b\"");
    setenv("GAMEPACK_SCREEN", screen.c_str(), 1);
    run([](Machine& pc) {
        pc.cls();
        for (;;) pc.print(pc.inkey());
    });
    // The mode line and its newline take 13 characters, so 15 reach the first two cells: "a" is
    // there and "b" has not been typed yet.
    EXPECT_EQ(slurp(snap).substr(0, 15), "mode text 80\na ");
    EXPECT_EQ(slurp(screen).substr(0, 15), "mode text 80\nab");
}

TEST_F(ProgramEntry, SoundStillQueuedAtTheEndIsLoggedAndRendered) {
    const std::string log = dir_ + "sound.log", wav = dir_ + "sound.wav";
    setenv("GAMEPACK_SOUND_LOG", log.c_str(), 1);
    setenv("GAMEPACK_WAV", wav.c_str(), 1);
    EXPECT_EQ(run([](Machine& pc) {
                  Tones voice(pc);
                  voice.play("MB T120 O3 L4 A B");  // 1 s of notes, queued at once
                  pc.wait_s(0.25);
                  end_program();  // while the first note still sounds
              }),
              0);
    // Each line holds start, frequency and length in seconds. A quarter note at T120 lasts 0.5 s,
    // of which 7/8, 0.4375 s, sounds; the remaining 0.0625 s is logged as frequency 0.
    EXPECT_EQ(slurp(log),
              "0.0000 440.00 0.4375\n"
              "0.4375 0.00 0.0625\n"
              "0.5000 493.88 0.4375\n"
              "0.9375 0.00 0.0625\n");
    // The WAV runs to the end of the last note, not only to the end of the program.
    EXPECT_EQ(slurp(wav).size(), 44u + 2u * 44100u);
}

TEST_F(ProgramEntry, OutputsThatCannotBeWrittenFailTheRun) {
    // The folder is never created, so the dump cannot be opened, and the run fails although the
    // program itself returned normally.
    setenv("GAMEPACK_SCREEN", (dir_ + "no_such_folder/screen.txt").c_str(), 1);
    EXPECT_EQ(run([](Machine&) {}), 1);
    EXPECT_NE(err_.find("screen dump"), std::string::npos) << err_;
}

TEST_F(ProgramEntry, VirtualAndRealClock) {
    setenv("GAMEPACK_CLOCK", "23:59:59.50", 1);
    setenv("GAMEPACK_DATE", "12-31-1999", 1);
    std::string start, later;
    run([&](Machine& pc) {
        start = pc.date() + " " + pc.time();
        // From 23:59:59.50 this reaches 00:00:00.50 of the next day. The clock shows whole
        // seconds, and the date must roll over the year with it.
        pc.wait_s(1);
        later = pc.date() + " " + pc.time();
    });
    EXPECT_EQ(start, "12-31-1999 23:59:59");
    EXPECT_EQ(later, "01-01-2000 00:00:00");

    // Real time: the harness still stops the program, after real seconds.
    setenv("GAMEPACK_TIME", "real", 1);
    setenv("GAMEPACK_TAIL", "0.3", 1);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(run([](Machine& pc) {
                  for (;;) pc.inkey();
              }),
              3);
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The lower bound shows that real time passed, as virtual time could end the loop sooner; the
    // upper one leaves room for a slow machine.
    EXPECT_GE(wall_s, 0.3);
    EXPECT_LT(wall_s, 2.0);
}

}  // namespace
}  // namespace gamepack
