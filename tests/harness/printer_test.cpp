// The printer of the window and terminal front ends: `lp` found on the PATH, given the
// page on its standard input, and every way it can fail; the headless printer file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/clock.h"
#include "console/cp437.h"
#include "console/files.h"
#include "console/headless/headless_front_end.h"
#include "console/machine.h"
#include "console/printer/lp_printer.h"

namespace gamepack {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder with a fake `lp` of the test's own, put first on the PATH while it lives.
class FakeLp {
  public:
    explicit FakeLp(const std::string& body) {
        dir_ = fs::temp_directory_path() / ("fake_lp_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (!body.empty()) {
            std::ofstream(dir_ / "lp") << "#!/bin/sh\n" << body << "\n";
            fs::permissions(dir_ / "lp", fs::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        // Only the fake and the basic tools: a real lp elsewhere must not answer.
        ::setenv("PATH", (dir_.string() + ":/bin:/usr/bin").c_str(), 1);
    }
    ~FakeLp() {
        ::setenv("PATH", old_path_.c_str(), 1);
        fs::remove_all(dir_);
    }
    const fs::path& dir() const { return dir_; }

  private:
    fs::path dir_;
    std::string old_path_;
};

const std::vector<std::string> kPage = {cp437("  ╔═╗ compass  "), "", cp437("   A   "),
                                        "$(touch hacked) ; `x`"};
const std::string kPageText = "  ╔═╗ compass\n\n   A\n$(touch hacked) ; `x`\n\f";

TEST(Printer, PageTextIsUtf8LinesWithoutTrailingBlanksThenAFormFeed) {
    EXPECT_EQ(printer_page_text(kPage), kPageText);
}

TEST(Printer, LpGetsThePageOnItsStandardInputWithAFixedArgumentList) {
    FakeLp lp(
        "cat > \"$(dirname \"$0\")/page\"; echo \"$#\" > \"$(dirname \"$0\")/argc\"; "
        "echo noise; echo noise >&2");
    ASSERT_TRUE(print_with_lp(kPage));
    EXPECT_EQ(slurp(lp.dir() / "page"), kPageText);
    EXPECT_EQ(slurp(lp.dir() / "argc"), "0\n");
    EXPECT_FALSE(fs::exists("hacked"));
}

TEST(Printer, NoLpAFailureStatusOrNoAnswerInTimeIsAFailure) {
    {
        FakeLp lp("");
        EXPECT_FALSE(print_with_lp(kPage));
    }
    {
        FakeLp lp("cat > /dev/null; exit 1");
        EXPECT_FALSE(print_with_lp(kPage));
    }
    {
        FakeLp lp("exec sleep 30");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(print_with_lp(kPage, 300));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << "the command is killed at its limit";
    }
}

TEST(Printer, HeadlessPrinterAppendsPagesToItsFileAndIsAbsentWithoutOne) {
    const fs::path file =
        fs::temp_directory_path() / ("printer_" + std::to_string(::getpid()) + ".txt");
    fs::remove(file);
    HarnessSettings settings;
    settings.printer_path = file.string();
    HeadlessFrontEnd with(settings);
    Machine pc(with, Clock(true, 0, {1990, 1, 1}), Files());
    EXPECT_TRUE(pc.print_page(kPage));
    EXPECT_TRUE(pc.print_page({"second"}));
    EXPECT_EQ(slurp(file), kPageText + "second\n\f");
    fs::remove(file);

    HeadlessFrontEnd without{HarnessSettings{}};
    Machine bare(without, Clock(true, 0, {1990, 1, 1}), Files());
    EXPECT_FALSE(bare.print_page(kPage));
}

}  // namespace
}  // namespace gamepack
