// A recorded game replays exactly: the same screens, sounds and score file; recording
// the replay gives the same events. A replay that meets something the recording does
// not hold next, or a recording that is cut or damaged, stops with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "console/recording.h"
#include "scenario.h"

namespace gamepack::rollgrid_scenario {
namespace {

// Plays one game with GAMEPACK_RECORD set, then feeds the recording to a second run through
// GAMEPACK_REPLAY and compares what the two leave behind. Recorded makes the first run in its
// constructor; each replay has a folder of its own, with a data file and the recording written
// there before it starts. The maze has to be the one recorded, since the recording has an event
// for ROLLGRID.DAT. The replays record themselves as well, which shows the events they really
// took.
DataFile gathered() {
    DataFile f;
    f.maze = gathered_nineteen().utf8();
    return f;
}

// Leaves out the lines that start with '#', which describe the run and may differ between a game
// and its replay. A last line without a line feed is kept: end becomes the size of the text, and
// the next position lies beyond it and ends the loop.
std::string events_of(const std::string& recording) {
    std::string out;
    for (size_t at = 0; at < recording.size();) {
        size_t end = recording.find('\n', at);
        if (end == std::string::npos) end = recording.size();
        if (recording[at] != '#') out += recording.substr(at, end - at + 1);
        at = end + 1;
    }
    return out;
}

// A game with sound, a registered win, a name in the score box and no second game,
// recorded.
struct Recorded {
    GameRun run{"recorded"};
    int status = -1;
    Recorded() {
        // The data file must be in the folder before run starts the program. The answer "y" keeps
        // the sound on, so the sound logs have notes to compare.
        run.data_file(gathered());
        run.at(1.0, "\"y\"");
        run.at(16, "<Left>");
        run.at(17, "<Tab>");
        run.at(18, "<Space>");
        run.at(20, "\"Ann\"");
        run.at(21, "<Enter>");
        run.at(22, "<Space>");
        run.at(23, "\"n\"");
        // The status is kept rather than checked here, because a gtest ASSERT cannot be used in a
        // constructor. Tests assert it first.
        status = run.run({{"GAMEPACK_RECORD", (run.dir() / "game.rec").string()}});
    }
    // Needs a run that wrote its recording; without the file the optional is empty and must not be
    // read.
    std::string recording() const { return *run.file("game.rec"); }
};

TEST(RollgridReplay, AGameReplaysToTheSameScreenSoundsAndScoreFile) {
    Recorded game;
    ASSERT_EQ(game.status, 0) << game.run.stderr_text();
    ASSERT_TRUE(game.run.score_file());

    // This run gets no key script, so its keys can come only from the recording.
    GameRun replay("replay");
    replay.data_file(gathered());
    replay.write("game.rec", game.recording());
    EXPECT_EQ(replay.run({{"GAMEPACK_REPLAY", (replay.dir() / "game.rec").string()},
                          {"GAMEPACK_RECORD", (replay.dir() / "again.rec").string()}}),
              0)
        << replay.stderr_text();
    EXPECT_EQ(read_file(replay.dir() / "final.dump"), read_file(game.run.dir() / "final.dump"));
    EXPECT_EQ(read_file(replay.dir() / "sound.log"), read_file(game.run.dir() / "sound.log"));
    EXPECT_EQ(replay.score_file(), game.run.score_file());
    const auto again = replay.file("again.rec");
    ASSERT_TRUE(again);
    EXPECT_EQ(events_of(*again), events_of(game.recording()));
    EXPECT_NE(again->find("# front-end headless"), std::string::npos);
}

TEST(RollgridReplay, WhatTheRecordingDoesNotHoldStopsTheReplayWithAMessage) {
    Recorded game;
    ASSERT_EQ(game.status, 0) << game.run.stderr_text();
    const std::string recording = game.recording();
    const size_t file_line = recording.find("\nf ROLLGRID.DAT ");
    ASSERT_NE(file_line, std::string::npos);
    // The number of the file event.
    std::string error;
    auto tape = Tape::parse(recording, error);
    ASSERT_TRUE(tape) << error;
    int64_t file_event = 0;
    for (const TapeEvent* e; (e = tape->peek()) != nullptr && !file_event; tape->take())
        if (e->kind == TapeEvent::Kind::kFile) file_event = tape->taken() + 1;

    struct Case {
        std::string name;
        std::string recording;
        DataFile data;
        std::map<std::string, std::string> env;
        int status;
        std::string message;
    };
    DataFile changed = gathered();
    changed.maze[1][5] = ' ';
    // One edited line: the first run of a reading after the data file's, repeated for
    // ever (almost).
    const auto endless = [&](const std::string& event) {
        const size_t at = recording.find("\n" + event + "\n* ", file_line + 1);
        EXPECT_NE(at, std::string::npos) << event;
        const size_t count = at + event.size() + 4;
        return recording.substr(0, count) + "99999999999" +
               recording.substr(recording.find('\n', count));
    };
    const auto real_time = [](std::string text) {
        const size_t at = text.find("# time virtual\n");
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, 15, "# time real\n");
    };
    const std::vector<Case> cases = {
        {"changed data file",
         recording,
         changed,
         {},
         1,
         "replay: event " + std::to_string(file_event) +
             ": \"ROLLGRID.DAT\" is not the file recorded"},
        {"cut short",
         recording.substr(0, recording.find('\n', recording.size() / 2) + 1),
         gathered(),
         {},
         1,
         "replay: the recording ends after event "},
        {"damaged",
         recording.substr(0, file_line + 1) + "k 97\n",
         gathered(),
         {},
         1,
         "GAMEPACK_REPLAY: "},
        {"another program",
         "# gamepack recording 1\n# program turngate\n# version 1.0.0\n"
         "# clock 10:00:00.000000\n# date 03-05-1990\n"
         "# display palette=1 colour=1 graphics=1\n",
         gathered(),
         {},
         1,
         "the recording is of \"turngate\", not of rollgrid"},
        {"another version",
         "# gamepack recording 1\n# program rollgrid\n# version 0.1\n"
         "# clock 10:00:00.000000\n# date 03-05-1990\n"
         "# display palette=1 colour=1 graphics=1\n",
         gathered(),
         {},
         1,
         "made by version \"0.1\""},
        {"until event 50", recording, gathered(), {{"GAMEPACK_REPLAY_UNTIL", "50"}}, 3, ""},
        // Empty key polls without end: a recording made in virtual time lets each poll's
        // 1 ms pass again, so the time limit stops the replay as it stops a run; one
        // made in real time places its clock by its readings alone, and holding more
        // polls than the time limit has room for, while its clock stands still, it is
        // refused.
        {"an idle stretch without end",
         endless("k"),
         gathered(),
         {{"GAMEPACK_MAX_SECONDS", "600"}},
         3,
         ""},
        {"an idle stretch without end, in real time",
         real_time(endless("k")),
         gathered(),
         {{"GAMEPACK_MAX_SECONDS", "600"}},
         1,
         "more empty key polls than"},
        {"a clock that stands still for ever",
         endless("c 0"),
         gathered(),
         {},
         1,
         "more readings than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun replay("stop");
        replay.data_file(c.data);
        replay.write("game.rec", c.recording);
        auto env = c.env;
        env["GAMEPACK_REPLAY"] = (replay.dir() / "game.rec").string();
        env["GAMEPACK_RECORD"] = (replay.dir() / "again.rec").string();
        // Each case ends within seconds; the wall limit only catches a replay that does not.
        EXPECT_EQ(replay.run(env, 120), c.status) << replay.stderr_text();
        const std::string errors = replay.stderr_text();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), c.message.empty() ? 0 : 1)
            << "one line: " << errors;
        if (c.status == 3) {
            EXPECT_TRUE(replay.dump("final").loaded());
        }
        if (c.env.count("GAMEPACK_REPLAY_UNTIL")) {
            const auto again = Tape::parse(*replay.file("again.rec"), error);
            ASSERT_TRUE(again) << error;
            EXPECT_EQ(again->size(), 50) << "the replay stops after the event named";
        }
    }
}

// The bounds on a replay leave an honest long run alone: ten hours at the sound question
// (one in the slower sanitizer build), stopped by the time limit, replay to the same stop.
TEST(RollgridReplay, ARunAsLongAsTheTimeLimitReplaysToTheSameStop) {
    const std::string limit = std::to_string(testing::kSanitizedBuild ? 3600 : 36000);
    GameRun game("long");
    game.data_file(gathered());
    ASSERT_EQ(game.run({{"GAMEPACK_RECORD", (game.dir() / "game.rec").string()},
                        {"GAMEPACK_TAIL", limit},
                        {"GAMEPACK_MAX_SECONDS", limit}}),
              3)
        << game.stderr_text();
    const std::string recording = *game.file("game.rec");

    GameRun replay("long_replay");
    replay.data_file(gathered());
    replay.write("game.rec", recording);
    EXPECT_EQ(replay.run({{"GAMEPACK_REPLAY", (replay.dir() / "game.rec").string()},
                          {"GAMEPACK_RECORD", (replay.dir() / "again.rec").string()},
                          {"GAMEPACK_MAX_SECONDS", limit}}),
              3)
        << replay.stderr_text();
    EXPECT_EQ(replay.stderr_text(), "");
    EXPECT_EQ(read_file(replay.dir() / "final.dump"), read_file(game.dir() / "final.dump"));
    EXPECT_EQ(events_of(replay.file("again.rec").value_or("")), events_of(recording));
}

}  // namespace
}  // namespace gamepack::rollgrid_scenario
