// Score files from anywhere: the line reader never crashes, what it takes it writes
// back so that it reads the same again, and the whole score box reads any file,
// rewrites it, and the rewrite is ten whole lines.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "getfield/scorefile.h"
#include "library.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace gamepack;

void check(bool ok) {
    if (!ok) std::abort();
}

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("fuzz_scorefile_" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::ofstream(d / "ROLLGRID.DAT") << "data\r\n";
        return d;
    }();
    return dir;
}

void score_box(LibraryVariant variant, int16_t score) {
    FilePlaces places;
    places.current_dir = folder().string();
    testing::TestMachine t({}, 12LL * 3600 * 1'000'000, {1990, 1, 1}, places);
    Library lib(t.pc, variant);
    lib.data_file = "ROLLGRID.DAT";
    t.type("k", 1.0);
    std::string title = "ROLLGRID", name = "Fuzz, \"Q\"";
    Fixed speed = Fixed::from_raw(4000);
    int16_t best = -32768;
    float frame = 7, text = 1;
    lib.TOPTEN(title, name, speed, score, best, frame, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = Files::split_lines(text);
    for (size_t i = 0; i < lines.size() && i < 12; ++i) {
        ScoreRecord record;
        if (!parse_score_line(lines[i], record)) continue;
        const std::string once = format_score_line(record);
        ScoreRecord again;
        check(parse_score_line(once.substr(0, once.size() - 2), again));
        check(format_score_line(again) == once);
    }

    // The whole box: a top score is saved, and what it wrote reads back whole.
    const fs::path file = folder() / "ROLLGRID.TOP";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
    score_box(size % 2 ? LibraryVariant::kRollgrid : LibraryVariant::kKravidon, 32767);
    // Unchanged when every slot of the file already beats the score; else rewritten.
    const auto whole = Files().read_text(file.string());
    check(whole.has_value());
    if (*whole == text) return 0;
    const auto written = Files().read_lines(file.string());
    check(written && written->size() == 10);
    for (const auto& line : *written) {
        ScoreRecord record;
        check(parse_score_line(line, record));
    }
    return 0;
}
