// Every message the harness, the recording and replay and the program entry print is
// one line of bounded length, whatever the outside hands them: a setting, a path, a
// word of a key script, a name inside a recording. Values are quoted with their control
// characters escaped, and a long one is cut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "console/program.h"
#include "support/clean_environment.h"

namespace gamepack {
namespace {

// Calls run_program in this process once per case, with the case's variables set in the
// environment, and captures what it writes to standard error. The same checks then hold for every
// case: status 1, a single line within this limit (its line end counted), no raw control bytes,
// and the text the case expects. Since settings travel through the process's own environment, it
// is cleared before each case and again after the test.
constexpr size_t kLongestMessage = 300;

// A line end, a carriage return, an escape sequence, DEL, the control U+009B as its two UTF-8
// bytes, and 0xFF, which occurs in no UTF-8 text.
const std::string kHostile = "a\nb\r\x1b[2J\x7f\xc2\x9b\xff";
const std::string kHuge(100 * 1024, '7');

// Program and version go in as they are, so callers write control characters as %0A or %1B; a raw
// line end would start another header line. The default version has to be the one the program runs
// as, or the file read case would stop at the version message.
std::string header(const std::string& program, const std::string& version = "1.0.0") {
    return "# gamepack recording 1\n# program " + program + "\n# version " + version +
           "\n# clock 12:00:00.000000\n# date 01-01-1990\n"
           "# display palette=1 colour=1 graphics=1\n# mouse 0\n# front-end headless\n";
}

class Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::clear_gamepack_variables();
        setenv("GAMEPACK_VIDEO", "headless", 1);
        // A prefix for file names, not a folder; the process id keeps test runs going on side by
        // side apart.
        dir_ = ::testing::TempDir() + "messages_" + std::to_string(::getpid()) + "_";
    }
    void TearDown() override { testing::clear_gamepack_variables(); }

    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string path = dir_ + name;
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir_;
};

TEST_F(Messages, AreOneLineOfBoundedLengthWhateverTheOutsideHandsThem) {
    const std::string missing_folder = dir_ + "no folder " + kHostile + "/";
    // The expected parts hold the escaped form, a backslash and letters, not the control byte
    // itself. The snap case uses a tab and an escape instead of kHostile, since a text in a key
    // script cannot run past its line.
    const struct {
        std::string what;
        std::map<std::string, std::string> env;
        std::string shows;  // a part of the message
    } cases[] = {
        {"video", {{"GAMEPACK_VIDEO", kHostile}}, "GAMEPACK_VIDEO: cannot take \"a\\nb\\r\\x1b[2J"},
        {"clock", {{"GAMEPACK_CLOCK", kHostile}}, "GAMEPACK_CLOCK: "},
        {"huge date", {{"GAMEPACK_DATE", kHuge}}, "GAMEPACK_DATE: cannot take \"777"},
        {"time", {{"GAMEPACK_TIME", kHostile + kHuge}}, "GAMEPACK_TIME: "},
        {"display", {{"GAMEPACK_DISPLAY", kHostile}}, "GAMEPACK_DISPLAY: "},
        {"tail", {{"GAMEPACK_TAIL", kHuge + kHostile}}, "GAMEPACK_TAIL: "},
        {"limit", {{"GAMEPACK_MAX_SECONDS", kHostile}}, "GAMEPACK_MAX_SECONDS: "},
        {"replay until", {{"GAMEPACK_REPLAY_UNTIL", kHostile}}, "GAMEPACK_REPLAY_UNTIL: "},
        {"key script path",
         {{"GAMEPACK_KEYS", missing_folder + kHuge}},
         "GAMEPACK_KEYS: the key script \"" + dir_},
        {"key script word",
         {{"GAMEPACK_KEYS", file("word.keys", "<Enter> \x1b[31m" + kHuge)}},
         "unknown word \"\\x1b[31m777"},
        {"key script key",
         {{"GAMEPACK_KEYS", file("key.keys", "<Nope\x01" + kHuge + ">")}},
         "unknown key \"<Nope\\x01777"},
        {"recording path", {{"GAMEPACK_REPLAY", missing_folder + "x.rec"}}, "does not exist"},
        {"recording line",
         {{"GAMEPACK_REPLAY", file("line.rec", header("entry_test") + "k 97\x1b[2J" + kHuge)}},
         "a malformed event \"k 97\\x1b[2J777"},
        {"recording of another program",
         {{"GAMEPACK_REPLAY", file("program.rec", header("a%0Ab%1B[2J" + kHuge))}},
         "the recording is of \"a\\nb\\x1b[2J777"},
        {"recording of another version",
         {{"GAMEPACK_REPLAY", file("version.rec", header("entry_test", "%0D%0A" + kHuge))}},
         "made by version \"\\r\\n777"},
        {"file read in a recording",
         {{"GAMEPACK_REPLAY", file("file.rec", header("entry_test") + "f A%0AB%1B[2J" + kHuge +
                                                   " 1 0123456789abcdef\n")}},
         "is a read of \"A\\nB\\x1b[2J777"},
        {"recording written", {{"GAMEPACK_RECORD", missing_folder + "x.rec"}}, "GAMEPACK_RECORD: "},
        {"screen dump", {{"GAMEPACK_SCREEN", missing_folder + kHuge}}, "screen dump \""},
        {"picture", {{"GAMEPACK_PNG", missing_folder + "x.png"}}, "PNG \""},
        {"sound log", {{"GAMEPACK_SOUND_LOG", missing_folder + "x.log"}}, "sound log \""},
        {"wav", {{"GAMEPACK_WAV", missing_folder + "x.wav"}}, "WAV file \""},
        {"snap",
         {{"GAMEPACK_KEYS", file("snap.keys", "snap \"" + dir_ + "no folder\t\x1b[2J/x\"")}},
         "snap \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a case would inherit the variables of the one before. The case's own are
        // set last, so the video case can replace "headless".
        testing::clear_gamepack_variables();
        setenv("GAMEPACK_VIDEO", "headless", 1);
        for (const auto& [name, value] : c.env) setenv(name.c_str(), value.c_str(), 1);
        char name[] = "entry_test";
        char* argv[] = {name, nullptr};
        ::testing::internal::CaptureStderr();
        // The body never returns, so run_program has to end the run itself. The read comes first
        // because the recording in the file read case has a read of another name as its first
        // event, and the mismatch is what gets reported.
        const int status = run_program("entry_test", 1, argv, [](Machine& pc) {
            pc.files().read_text(pc.files().data_file("TESTCARD.DAT"));
            for (;;) pc.inkey();
        });
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << err;
        // An empty message would pass the next check: find gives npos, and size() - 1 wraps round
        // to the same value.
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_LE(err.size(), kLongestMessage) << err;
        // Taken as unsigned char because bytes from 0x80 up, as in quoted UTF-8, may be negative
        // as plain char and would fail the comparison with 0x20.
        for (unsigned char ch : err.substr(0, err.size() - 1))
            EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << "a control character in: " << err;
        // Both bytes of this control are above 0x7f, so the loop lets them through and the pair
        // needs its own search.
        EXPECT_EQ(err.find("\xc2\x9b"), std::string::npos) << "a C1 control in: " << err;
        EXPECT_EQ(err.find('\xff'), std::string::npos) << "a byte that is no UTF-8 in: " << err;
        // Ties the line to its case; otherwise any short, printable message would pass.
        EXPECT_NE(err.find(c.shows), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace gamepack
