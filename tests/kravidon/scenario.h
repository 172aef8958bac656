#pragma once
// Runs build/bin/kravidon headless in a folder of its own (see support/program_run.h)
// with the shipped KRAVIDON.DAT beside it, so that KRAVIDON.TOP is written there too.
//
// The random numbers are seeded from the clock, so each clock gives its own galaxy.
// The clocks named below were picked for what their first quadrant holds.
#include <filesystem>
#include <string>

#include "console/cp437.h"
#include "support/program_run.h"

namespace gamepack::kravidon_scenario {

using testing::Dump;

// First quadrant 5/8: the Vindicator at 3/5, a starbase at 7/6, no warships.
inline const std::string kBaseNearby = "10:00:05";
// First quadrant 6/5: the Vindicator at 3/10, one warship at 7/6, course 6.00 from the
// ship with nothing in between.
inline const std::string kWarshipInLine = "10:00:29";

// Keys taken whenever they come: "n" answers the instructions question once the title
// has been shown; the name is typed after the orders, once the field editor has
// emptied the keyboard buffer.
inline constexpr double kName_s = 10;
inline constexpr double kOrders_s = 16;  // the order prompt is waiting by then

class GameRun : public testing::ProgramRun {
  public:
    explicit GameRun(const std::string& name, bool with_data = true)
        : ProgramRun("kravidon", name) {
        if (with_data)
            std::filesystem::copy_file(GAMEPACK_SOURCE_DIR "/kravidon/KRAVIDON.DAT",
                                       dir() / "KRAVIDON.DAT");
    }
    // Declines the instructions and signs on as `captain`.
    void sign_on(const std::string& captain = "Tester") {
        at(1, "\"n\"");
        at(kName_s, "\"" + captain + "\" <Enter>");
    }
    int run_at(const std::string& clock, std::map<std::string, std::string> env = {}) {
        env["GAMEPACK_CLOCK"] = clock;
        return run(env);
    }
    std::string text(const std::string& dump_name) const {
        const Dump d = dump(dump_name);
        std::string all;
        for (int r = 1; r <= 25; ++r) all += d.rows[r] + "\n";
        return all;
    }
    bool shows(const std::string& dump_name, const std::string& utf8) const {
        return text(dump_name).find(cp437(utf8)) != std::string::npos;
    }
};

}  // namespace gamepack::kravidon_scenario
