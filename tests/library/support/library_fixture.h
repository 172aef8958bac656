#pragma once
// A library on a test machine, and small readers of what it put on the screen and
// into the voice's timeline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "library.h"
#include "support/test_machine.h"

namespace gamepack::testing {

// A folder of its own for the running test, under the system's temporary folder: the
// test's name and the process id keep test programs that run at the same time (two
// builds, several developers) out of each other's files.
inline std::filesystem::path test_folder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (prefix + "_" + info->name() + "_" + std::to_string(::getpid()));
}

struct LibraryOnMachine {
    explicit LibraryOnMachine(LibraryVariant variant = LibraryVariant::kRollgrid,
                              DisplayCaps caps = {},
                              int64_t start_of_day_us = 12LL * 3600 * 1'000'000,
                              CivilDate date = {1990, 1, 1}, FilePlaces places = {})
        : t(caps, start_of_day_us, date, places), lib(t.pc, variant) {}

    // The characters of a row of the screen, as CP437 bytes.
    std::string row(int r) const {
        std::string s;
        for (int c = 1; c <= t.pc.width(); ++c) s += static_cast<char>(t.pc.cell(r, c).ch);
        return s;
    }
    // The characters from `column`, `count` of them.
    std::string at(int r, int column, int count) const { return row(r).substr(column - 1, count); }
    std::string row_utf8(int r) const { return cp437_to_utf8(row(r)); }

    // The frequencies of the sounding stretches of the timeline, in order.
    std::vector<double> tones() const {
        std::vector<double> out;
        for (const auto& s : t.pc.sound().copy())
            if (s.freq_hz > 0) out.push_back(s.freq_hz);
        return out;
    }
    double seconds() const { return t.pc.timeline_us() / 1e6; }

    TestMachine t;
    Library lib;
};

}  // namespace gamepack::testing
