#pragma once
// The headless front end: no display; keys, mouse moves and snaps from the key
// script at their machine times; the harness stops the program when the script and
// its tail are used up or the time limit is reached. (The outputs at the end, the
// screen dump, the PNG, the sound log and the WAV file, are every front end's.)
#include <memory>
#include <string>
#include <vector>

#include "console/frontend.h"
#include "console/headless/harness_settings.h"

namespace gamepack {

class HeadlessFrontEnd : public FrontEnd {
  public:
    explicit HeadlessFrontEnd(HarnessSettings settings);

    DisplayCaps caps() const override { return settings_.caps; }
    InputCaps input_caps() const override;
    bool virtual_time() const override { return settings_.virtual_time; }
    void pump(Machine& pc) override;
    int64_t next_event_us() const override;
    void sleep_us(Machine& pc, int64_t us) override;
    void finish(Machine& pc, const ProgramExit& how) override;
    // GAMEPACK_PRINTER: the page is appended to that file, a form feed after it;
    // without it there is no printer.
    bool print_page(Machine& pc, const std::vector<std::string>& cp437_lines) override;

    // When the harness stops the program.
    int64_t stop_us() const { return stop_us_; }
    // Outputs (snaps, dumps) that could not be written, one message each.
    const std::vector<std::string>& write_errors() const { return write_errors_; }

  private:
    HarnessSettings settings_;
    size_t next_ = 0;  // the next script event to deliver
    int64_t stop_us_;
    std::vector<std::string> write_errors_;
};

}  // namespace gamepack
