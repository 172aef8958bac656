/*
 * Feeds a prepared list of events to the machine as its time passes and ends the run by throwing
 * ProgramExit. pump delivers what is due, while next_event_us and sleep_us use the same position
 * and stop time, so that a wait does not run past the next event or the stop.
 */
#include "console/headless/headless_front_end.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "console/headless/outputs.h"
#include "console/headless/screen_dump.h"
#include "console/machine.h"
#include "console/printer/lp_printer.h"
#include "console/quote.h"

namespace gamepack {

// A script ending at 2,000,000 with a tail of 5,000,000 stops at 7,000,000, unless max_us is
// smaller. The parameter is already moved from, so the stop is computed from settings_, which is
// declared before stop_us_ and thus initialized first.
HeadlessFrontEnd::HeadlessFrontEnd(HarnessSettings settings)
    : settings_(std::move(settings)),
      // A replay has no script: only the time limit stops it.
      stop_us_(settings_.replay
                   ? settings_.max_us
                   : std::min(settings_.max_us, settings_.script.end_us + settings_.tail_us)) {}

InputCaps HeadlessFrontEnd::input_caps() const {
    // A script with a mouse event has a three-button mouse; keys carry their shift state.
    if (settings_.replay) return InputCaps{settings_.replay->header().mouse_buttons, true};
    // The loaded tape decides the mouse even when the script has mouse events of its own.
    if (settings_.load_tape) return InputCaps{settings_.load_tape->header().mouse_buttons, true};
    return InputCaps{settings_.script.has_mouse ? 3 : 0, true};
}

void HeadlessFrontEnd::pump(Machine& pc) {
    const int64_t now = pc.frame_us();
    const auto& events = settings_.script.events;
    while (next_ < events.size() && events[next_].at_us <= now) {
        // The position moves on before the event is handled, so an event is not delivered twice
        // even if handling it throws.
        const ScriptEvent& e = events[next_++];
        switch (e.kind) {
            case ScriptEvent::Kind::kKey:
                pc.input(InputEvent::key_press(e.key));
                break;
            case ScriptEvent::Kind::kMouse:
                pc.input(InputEvent::pointer(e.x, e.y, e.buttons));
                break;
            case ScriptEvent::Kind::kSnap:
                if (!write_output_file(e.path, screen_dump(pc)))
                    write_errors_.push_back("cannot write the snap " + quote_outside(e.path));
                break;
            case ScriptEvent::Kind::kSave:
                if (!write_output_file(e.path, save_text(pc.save_now())))
                    write_errors_.push_back("cannot write the save " + quote_outside(e.path));
                break;
        }
    }
    // Tested after the loop, so events due exactly at the stop time are still delivered.
    if (now >= stop_us_) throw ProgramExit{ProgramExit::kHarnessStop, {}};
}

int64_t HeadlessFrontEnd::next_event_us() const {
    const auto& events = settings_.script.events;
    if (next_ < events.size()) return std::min(events[next_].at_us, stop_us_);
    return stop_us_;
}

void HeadlessFrontEnd::sleep_us(Machine& pc, int64_t us) {
    // Wake for the next scripted event or the stop.
    us = std::min(us, next_event_us() - pc.frame_us());
    // An overdue event makes the wait zero or negative, and then there is no sleep.
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

bool HeadlessFrontEnd::print_page(Machine&, const std::vector<std::string>& cp437_lines) {
    if (settings_.printer_path.empty()) return false;
    return write_output_file(settings_.printer_path, printer_page_text(cp437_lines), true);
}

void HeadlessFrontEnd::finish(Machine&, const ProgramExit&) {
    // The outputs at the end are every front end's (headless/outputs.h).
}

}  // namespace gamepack
