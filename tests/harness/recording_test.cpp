// Recordings: the lines of their events, the header, the parser's errors, runs of the
// same answer, and the key script made from one.
#include "console/recording.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace gamepack {
namespace {

// Turns recorded events, headers and whole tapes into text and back, checks that malformed text is
// refused with an error naming its line, and makes key scripts from tapes. Small builders make
// single events for the line format, while the tape tests put event lines after a shared valid
// header and hand the whole text to Tape::parse. A time of -1 stands for an event without one, and
// its line then leaves the time out.
TapeEvent key(std::string text, int64_t at = -1) {
    TapeEvent e{TapeEvent::Kind::kKey};
    e.text = std::move(text);
    e.at_us = at;
    return e;
}

// For kinds whose payload is a single number; the other fields keep their defaults, so whole
// events can be compared.
TapeEvent of(TapeEvent::Kind kind, int64_t value) {
    TapeEvent e{kind};
    e.value = value;
    return e;
}

TEST(RecordingLines, EveryEventRoundTrips) {
    TapeEvent mouse{TapeEvent::Kind::kMouse};
    mouse.mouse = {3, 0, 0, 1, 100, -2};
    TapeEvent mouse_at = mouse;
    mouse_at.at_us = 5;
    TapeEvent file{TapeEvent::Kind::kFile};
    file.text = "MY FILE%.DAT";
    file.value = 12;
    file.digest = 0x0123456789abcdefULL;
    TapeEvent unreadable{TapeEvent::Kind::kFile};
    unreadable.text = "ECORA7.DAT";
    unreadable.value = -1;
    TapeEvent write = of(TapeEvent::Kind::kWrite, 0);
    write.text = "ECORA7.DAT";
    TapeEvent no_folder = of(TapeEvent::Kind::kLock, -1);
    no_folder.text = "ECORA7.DAT";
    TapeEvent end = of(TapeEvent::Kind::kEnd, 3);
    end.steps = 7;
    TapeEvent display_lost = of(TapeEvent::Kind::kEnd, 1);
    display_lost.text = "display";
    const struct {
        TapeEvent event;
        std::string line;
    } cases[] = {
        {key(""), "k"},
        {key("a", 1234), "k 97 1234"},
        {key(std::string("\0H", 2), 99), "k 0 72 99"},
        {of(TapeEvent::Kind::kShift, 4), "s 4"},
        {of(TapeEvent::Kind::kClock, 250), "c 250"},
        {mouse, "m 3 0 0 1 100 -2"},
        {mouse_at, "m 3 0 0 1 100 -2 5"},
        {file, "f MY%20FILE%25.DAT 12 0123456789abcdef"},
        {unreadable, "f ECORA7.DAT -"},
        {no_folder, "l ECORA7.DAT -"},
        {write, "w ECORA7.DAT 0"},
        {of(TapeEvent::Kind::kPrinter, 0), "p 0"},
        {end, "q 3 7"},
        {display_lost, "q 1 0 display"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(event_line(c.event), c.line);
        const auto back = parse_event_line(c.line);
        ASSERT_TRUE(back) << c.line;
        EXPECT_EQ(*back, c.event) << c.line;
    }
    for (const char* bad : {"",
                            "x",
                            "kk",
                            "k 256 1",
                            "k 0 72",
                            "k 97",
                            "s -1",
                            "c -5",
                            "c 1 2",
                            "m 3 0 0 1 100",
                            "m 3 0 0 1 100 99999",
                            "f A 3 12",
                            "f A",
                            "p 2",
                            "q 1 0",
                            "q 0 -1",
                            "f %4 -",
                            "k 97 -3",
                            "q 0 0 display",
                            "q 1 0 elsewhere",
                            "q 1 0 display 1"})
        EXPECT_FALSE(parse_event_line(bad)) << '"' << bad << '"';
    for (const char* bad : {"w A", "w A 2", "w %4 1", "w A -", "l A 2"})
        EXPECT_FALSE(parse_event_line(bad)) << bad;
}

const std::string kHeader =
    "# gamepack recording 1\n# program testcard\n# version 1.0.0\n# clock 23:59:59.500000\n"
    "# date 12-31-1999\n# display palette=0 colour=1 graphics=0\n# mouse 3\n"
    "# front-end terminal\n";

TEST(RecordingTape, TheHeaderAndRunsOfTheSameAnswerReadBack) {
    std::string error;
    const auto tape = Tape::parse(kHeader + "k\n* 4\nc 100\n* 2\nk 27 400\n", error);
    ASSERT_TRUE(tape) << error;
    const RecordingHeader& h = tape->header();
    EXPECT_EQ(h.program, "testcard");
    EXPECT_EQ(h.version, "1.0.0");
    EXPECT_EQ(h.start_of_day_us, (23 * 3600 + 59 * 60 + 59) * 1'000'000LL + 500'000);
    EXPECT_EQ(h.date, (CivilDate{1999, 12, 31}));
    EXPECT_EQ(h.caps.palette, false);
    EXPECT_EQ(h.caps.colour, true);
    EXPECT_EQ(h.mouse_buttons, 3);
    EXPECT_EQ(h.front_end, "terminal");
    // A recording without a time line was made in real time, as its header now says.
    EXPECT_EQ(header_text(h), kHeader + "# time real\n");
    EXPECT_EQ(tape->size(), 9);

    Tape t = *tape;
    std::vector<std::string> seen;
    for (const TapeEvent* e; (e = t.peek()) != nullptr; t.take()) seen.push_back(event_line(*e));
    // Clock readings add their steps up, repeats included.
    EXPECT_EQ(seen, (std::vector<std::string>{"k", "k", "k", "k", "k", "c 100", "c 200", "c 300",
                                              "k 27 400"}));
    EXPECT_EQ(t.taken(), 9);
}

TEST(RecordingTape, AMalformedRecordingNamesItsLine) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the header lacks"},
        {"hello\n", "line 1: not a recording"},
        {"# gamepack recording 1\n# program x\nk\n", "line 3: the header lacks"},
        {kHeader + "k\nk 97\n", "line 10: a malformed event"},
        {kHeader + "* 3\n", "line 9: a repeat with no event before it"},
        {"# gamepack recording 4\n", "line 1: not a recording"},
        {kHeader + "w A.TOP 1\n", "line 9: a lock or write in a recording of format 1"},
        {kHeader + "k\n* 0\n", "line 10: a malformed repeat"},
        {kHeader + "k\n# mouse 0\n", "line 10: a header line among the events"},
        {kHeader + "c 9007199254740993\n", "line 9: a clock reading out of range"},
        {kHeader + "c 1000000000000\n* 1000000000000\n", "line 10: a clock reading out of range"},
        // Only empty key polls come in long runs; any other reading repeated beyond what
        // a recording holds is refused, here a shift state and a clock that stands still.
        {kHeader + "k\n* 99999999999\ns 0\n* 99999999999\n", "line 12: more readings than"},
        {kHeader + "c 0\n* 40000000\n", "line 10: more readings than"},
        {kHeader + "k 97 5\n* 20000000\nk 98 6\n* 20000000\n", "line 12: more readings than"},
        {"# gamepack recording 1\n# program x\n# version 1\n# clock 25:00:00.000000\n",
         "line 4: a malformed clock"},
        {"# gamepack recording 1\n# date 02-30-1999\n", "line 2: a malformed date"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Tape::parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n -> " << error;
    }
}

TEST(RecordingTape, AKeyScriptTypesTheKeysAndMovesTheMouseAtTheirTimes) {
    std::string error;
    const auto tape = Tape::parse(kHeader +
                                      "k\n* 9\nk 110 1500000\nk 0 72 1600000\n"
                                      "m 3 0 0 0 10 20 1700000\nm 3 0 0 0 10 20\n"
                                      "m 3 0 0 1 10 20 2000000\nk 34 2100000\nk 1 2200000\n"
                                      "k 0 141 2300000\nk 13 2400000\n",
                                  error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(key_script_from(*tape),
              "# keys and mouse moves of a recording of \"testcard\"\n"
              "wait 1.500000 \"n\"\n"
              "wait 0.100000 <Up>\n"
              "wait 0.100000 mouse 10 20 0\n"
              "wait 0.300000 mouse 10 20 1\n"
              "wait 0.100000 \"\\\"\"\n"
              "wait 0.100000 <C-A>\n"
              "# a key with no name in a key script at 2300000 us\n"
              "wait 0.200000 <Enter>\n");
}

// The program's name, as the recording gives it, stays inside the script's comment: a
// line end in it would make keys of the rest.
TEST(RecordingTape, AKeyScriptKeepsTheProgramsNameInItsComment) {
    std::string text = kHeader;
    text.replace(text.find("testcard"), 8, "x%0A<F10>");
    std::string error;
    const auto tape = Tape::parse(text + "k 13 100\n", error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(key_script_from(*tape),
              "# keys and mouse moves of a recording of \"x\\n<F10>\"\nwait 0.000100 <Enter>\n");
}

// Long runs are passed over a run at a time: a billion idle polls and thirty million
// clock readings at once, and a key taken again and again at one moment typed as often
// as the keyboard buffer holds keys.
TEST(RecordingTape, AKeyScriptPassesOverLongRunsAtOnce) {
    std::string error;
    const auto tape = Tape::parse(
        kHeader + "k\n* 1000000000\nc 1\n* 30000000\nk 27 100\n* 99\nk 110 200\n", error);
    ASSERT_TRUE(tape) << error;
    std::string expected =
        "# keys and mouse moves of a recording of \"testcard\"\nwait 0.000100 <Esc>\n";
    for (int i = 1; i < 15; ++i) expected += "wait 0.000000 <Esc>\n";
    expected +=
        "# 85 more of it at the same moment, more than the keyboard buffer holds\n"
        "wait 0.000100 \"n\"\n";
    EXPECT_EQ(key_script_from(*tape), expected);
}

// Whatever a program takes, the recording gives back event by event: runs of the
// same answer, the same few answers over and over, and answers again after others,
// read at the end and at any moment on the way (as a save takes the tape).
TEST(RecordingTape, EveryEventReadsBackThroughRunsGroupsAndCopies) {
    RecordingHeader header;
    header.program = "testcard";
    header.version = "1.0.0";
    header.format = kRecordingFormat;
    // A few answers, and a clock that moves on.
    std::mt19937 rng(1990);
    for (int round = 0; round < 200; ++round) {
        const auto recorder = Recorder::in_memory(header);
        std::vector<TapeEvent> taken, pattern;
        int64_t clock = 0;
        const auto draw = [&] {
            switch (rng() % 5) {
                case 0:
                    return key("");
                case 1:
                    return key(std::string(1, static_cast<char>('a' + rng() % 3)),
                               static_cast<int64_t>(rng() % 4));
                case 2:
                    return of(TapeEvent::Kind::kShift, static_cast<int64_t>(rng() % 3));
                default:
                    clock += static_cast<int64_t>(rng() % 3) * 1000;
                    return of(TapeEvent::Kind::kClock, clock);
            }
        };
        // The recording as it stands at a few moments, the last once finished: each
        // gives back the events taken up to then.
        std::vector<std::pair<std::string, size_t>> looks;
        for (int n = 0; n < 400; ++n) {
            // Now and then a pattern of a few events played several times over.
            if (rng() % 30 == 0) {
                pattern.clear();
                for (size_t k = 1 + rng() % 12; k > 0; --k) pattern.push_back(draw());
            }
            const int times =
                pattern.empty() || rng() % 3 == 0 ? 0 : 1 + static_cast<int>(rng() % 9);
            for (int t = 0; t < times; ++t)
                for (TapeEvent e : pattern) {
                    if (e.kind == TapeEvent::Kind::kClock) e.value = clock;  // the clock stands
                    recorder->add(e, 0);
                    taken.push_back(e);
                }
            const TapeEvent e = draw();
            recorder->add(e, 0);
            taken.push_back(e);
            if (rng() % 50 == 0) looks.emplace_back(recorder->text(), taken.size());
        }
        recorder->finish();
        looks.emplace_back(recorder->text(), taken.size());
        for (const auto& [text, count] : looks) {
            std::string error;
            auto tape = Tape::parse(text, error);
            ASSERT_TRUE(tape) << error << "\n" << text;
            for (size_t i = 0; i < count; ++i) {
                const TapeEvent* e = tape->peek();
                ASSERT_NE(e, nullptr)
                    << "round " << round << ": the tape ends at event " << i + 1 << "\n"
                    << text;
                ASSERT_EQ(event_line(*e), event_line(taken[i]))
                    << "round " << round << ", event " << i + 1 << "\n"
                    << text;
                tape->take();
            }
            EXPECT_EQ(tape->peek(), nullptr);
        }
    }
}

}  // namespace
}  // namespace gamepack
