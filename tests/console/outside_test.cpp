// The outside world recorded and replayed, one kind of reading at a time: a run that
// takes the reading again and again, between short waits, and is ended from outside
// in the middle of it (closed, or stopped by the harness) replays to an end at the
// same call with the same status, and recording the replay gives the same events.
// A call that let the outside in without being counted would move the recorded end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "console/machine.h"
#include "console/recording.h"
#include "support/lock_held.h"
#include "support/program_run.h"

namespace gamepack {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

std::string events_of(const std::string& recording) {
    std::string out;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '#') out += line + "\n";
    return out;
}

// A front end in virtual time with a three-button mouse and a printer. `keys`: a key
// waits at every pump. Once the run's progress reaches `end_at`, its next pump ends
// the program: a close, or the harness's stop.
class EndingFrontEnd : public FrontEnd {
  public:
    DisplayCaps caps() const override { return {}; }
    InputCaps input_caps() const override { return {3, true}; }
    bool virtual_time() const override { return true; }
    void pump(Machine& pc) override {
        if (keys) pc.input(InputEvent::key_press(Key{'a', 0, 0}));
        if (progress && *progress == end_at) {
            if (!close) throw ProgramExit{ProgramExit::kHarnessStop, {}};
            pc.input(InputEvent::close());
        }
    }
    void sleep_us(Machine&, int64_t) override {}
    bool print_page(Machine&, const std::vector<std::string>&) override { return true; }
    void finish(Machine&, const ProgramExit&) override {}

    bool keys = false;
    const int* progress = nullptr;  // nothing: it never ends the program
    int end_at = 0;
    bool close = true;
};

struct Reading {
    const char* name;
    std::function<void(Machine&, const fs::path& dir)> take;
    bool lets_in;  // a call that lets the outside in: the end comes during it
    bool keys = false;
};

void mouse(Machine& pc, int16_t function) {
    int16_t ax = function, bx = 0, cx = 100, dx = 50;
    pc.mouse_call(ax, bx, cx, dx);
}

const Reading kReadings[] = {
    {"KeyPollEmpty", [](Machine& pc, const fs::path&) { pc.inkey(); }, true},
    {"KeyPollWithAKey", [](Machine& pc, const fs::path&) { pc.inkey(); }, true, true},
    {"ShiftState", [](Machine& pc, const fs::path&) { pc.shift_state(); }, true},
    {"MouseReset", [](Machine& pc, const fs::path&) { mouse(pc, 0); }, true},
    {"MouseState", [](Machine& pc, const fs::path&) { mouse(pc, 3); }, true},
    {"MousePresses", [](Machine& pc, const fs::path&) { mouse(pc, 5); }, true},
    {"MouseReleases", [](Machine& pc, const fs::path&) { mouse(pc, 6); }, true},
    {"MouseMoveNoReading", [](Machine& pc, const fs::path&) { mouse(pc, 4); }, true},
    {"ClearKeys", [](Machine& pc, const fs::path&) { pc.clear_keys(); }, true, true},
    {"WaitS", [](Machine& pc, const fs::path&) { pc.wait_s(0.02); }, true},
    {"WaitSNone", [](Machine& pc, const fs::path&) { pc.wait_s(0); }, true},
    {"WaitUntil", [](Machine& pc, const fs::path&) { pc.wait_until_us(pc.timeline_us() + 20'000); },
     true},
    {"WaitUntilDone",
     [](Machine& pc, const fs::path&) {
         pc.wait_until_us(pc.timeline_us() + 20'000, [] { return false; });
     },
     true},
    {"WaitOrMouse", [](Machine& pc, const fs::path&) { pc.wait_s_or_mouse(0.02); }, true},
    {"WaitOrMouseNone", [](Machine& pc, const fs::path&) { pc.wait_s_or_mouse(0); }, true},
    // Readings that do not let the outside in: the end comes in the wait after one.
    {"Clock", [](Machine& pc, const fs::path&) { pc.timer(); }, false},
    {"FileRead",
     [](Machine& pc, const fs::path& dir) { pc.files().read_text((dir / "A.DAT").string()); },
     false},
    {"ScoreFileWrite",
     [](Machine& pc, const fs::path& dir) {
         pc.files().update(
             (dir / "A.TOP").string(), FileKind::kScore,
             [](const std::optional<std::string>& now) { return now.value_or("") + "1"; });
     },
     false},
    {"Printer", [](Machine& pc, const fs::path&) { pc.print_page({"page"}); }, false},
};

// How a run of the test's program ended: the calls it had done, and the status of
// the end (-1: it ran to its end, not ended from outside).
struct End {
    int progress = 0;
    int status = -1;
    std::string report;
};

// The program of the test: short waits, each followed by the reading.
void run(Machine& pc, const Reading& reading, const fs::path& dir, End& end) {
    fs::remove(dir / "A.TOP");
    try {
        for (int i = 0; i < 6; ++i) {
            pc.wait_s(0.01);
            ++end.progress;
            reading.take(pc, dir);
            ++end.progress;
        }
    } catch (const ProgramExit& e) {
        end.status = e.status;
        end.report = e.report;
    }
}

// A folder of its own for each test, with a data file A.DAT.
class OutsideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "gamepack-outside-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
        std::ofstream(dir / "A.DAT") << "data\r\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<Recorder> recorder(const std::string& name) {
        std::string error;
        auto r = Recorder::create((dir / name).string(),
                                  RecordingHeader{"test", "1", 0, {}, {}, 3, "test"}, error);
        EXPECT_TRUE(r) << error;
        return r;
    }

    fs::path dir;
};

class ReplayedEnd : public OutsideTest, public ::testing::WithParamInterface<Reading> {};

TEST_P(ReplayedEnd, LandsAtTheSameCallWithTheSameStatus) {
    const Reading& reading = GetParam();
    // During the third reading, or the wait after it.
    const int end_at = reading.lets_in ? 5 : 6;
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "stopped by the harness");
        End recorded;
        EndingFrontEnd fe;
        fe.keys = reading.keys;
        fe.progress = &recorded.progress;
        fe.end_at = end_at;
        fe.close = close;
        {
            Machine pc(fe, Clock(true, 0, {}), Files());
            pc.record_to(recorder("run.rec"));
            run(pc, reading, dir, recorded);
            ASSERT_TRUE(pc.finish_recording());
        }
        const int expected = close ? ProgramExit::kNormal : ProgramExit::kHarnessStop;
        ASSERT_EQ(recorded.status, expected) << "not ended from outside: " << recorded.report;
        ASSERT_EQ(recorded.progress, end_at) << "ended elsewhere than during the reading";

        const std::string recording = read_file(dir / "run.rec");
        std::string error;
        auto tape = Tape::parse(recording, error);
        ASSERT_TRUE(tape) << error;
        EndingFrontEnd quiet;
        Machine pc(quiet, Clock(true, 0, {}), Files());
        pc.replay_from(std::move(*tape), 0);
        pc.record_to(recorder("again.rec"));
        End replayed;
        run(pc, reading, dir, replayed);
        EXPECT_EQ(replayed.status, expected) << replayed.report << "\n" << recording;
        EXPECT_EQ(replayed.progress, recorded.progress) << recording;
        ASSERT_TRUE(pc.finish_recording());
        EXPECT_EQ(events_of(read_file(dir / "again.rec")), events_of(recording));
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, ReplayedEnd, ::testing::ValuesIn(kReadings),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a score file's update had its lock and wrote the file are readings too: the
// replay tells the program what it was told (a lock another program held, a write that
// failed on a full disk) and leaves the file as the recorded run did. A recording of
// format 1 holds neither: its replay locks and writes as it comes.
TEST_F(OutsideTest, AScoreFileUpdateReplaysAsRecorded) {
    using Saved = Files::Saved;
    enum class When { kWrites, kWriteFails, kLockHeld };
    const struct {
        const char* name;
        When when;  // recorded
        bool format_1;
        Saved replayed;  // what the replay's program is told
    } cases[] = {
        {"written", When::kWrites, false, Saved::kYes},
        {"write failed", When::kWriteFails, false, Saved::kWriteFailed},
        {"lock held elsewhere", When::kLockHeld, false, Saved::kNoLock},
        {"format 1, write failed when recorded", When::kWriteFails, true, Saved::kYes},
    };
    const std::string path = (dir / "A.TOP").string();
    const auto update = [&](Machine& pc) {
        return pc.files().update(path, FileKind::kScore,
                                 [](const std::optional<std::string>&) { return "score\r\n"; });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        EndingFrontEnd fe;
        {
            Machine pc(fe, Clock(true, 0, {}), Files());
            pc.record_to(recorder("run.rec"));
            std::optional<testing::LockHeld> other;
            if (c.when == When::kLockHeld) {
                other.emplace(path);
                pc.files().set_lock_wait(std::chrono::milliseconds(20));
            }
            if (c.when == When::kWriteFails) pc.files().inject_write_fault(2);
            EXPECT_EQ(update(pc), c.when == When::kWrites     ? Saved::kYes
                                  : c.when == When::kLockHeld ? Saved::kNoLock
                                                              : Saved::kWriteFailed);
            ASSERT_TRUE(pc.finish_recording());
        }
        std::string recording = read_file(dir / "run.rec");
        ASSERT_NE(recording.find("\nl A.TOP "), std::string::npos) << recording;
        if (c.format_1) {
            recording.replace(recording.find(" " + std::to_string(kRecordingFormat) + "\n"), 3,
                              " 1\n");
            for (const char* kind : {"\nl A.TOP ", "\nw A.TOP "}) {
                const size_t at = recording.find(kind);
                recording.erase(at + 1, recording.find('\n', at + 1) - at);
            }
        }
        std::string error;
        auto tape = Tape::parse(recording, error);
        ASSERT_TRUE(tape) << error;

        fs::remove(path);
        Machine pc(fe, Clock(true, 0, {}), Files());
        pc.replay_from(std::move(*tape), 0);
        EXPECT_EQ(update(pc), c.replayed) << recording;
        EXPECT_EQ(fs::exists(path), c.replayed == Saved::kYes);
    }
}

}  // namespace
}  // namespace gamepack
