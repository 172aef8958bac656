#pragma once
// What the virtual PC needs of a front end: what the display can do, the pump that
// brings input in and shows the picture, sleeping in real time, and the end.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/program_exit.h"

namespace gamepack {

class Machine;

struct DisplayCaps {
    bool palette = true;   // palette registers can be set
    bool colour = true;    // a colour display
    bool graphics = true;  // the 640x350 graphics screen can be opened
};

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    virtual DisplayCaps caps() const = 0;
    virtual InputCaps input_caps() const { return {}; }
    // Virtual time: waits jump and an empty key poll costs 1 ms.
    virtual bool virtual_time() const = 0;

    // Called once a machine exists, before the program starts on it (again on a new
    // machine when the program starts again from a save).
    virtual void attach(Machine& pc) {}
    // The machine is about to go (the program starts again on another, from a save):
    // let go of what refers to it, such as its voice's timeline.
    virtual void detach(Machine& pc) {}
    // A loaded save's tape has been replayed silently: from now on the program is live,
    // its picture and its voice from this moment on.
    virtual void resumed(Machine& pc) {}

    // Brings waiting input into the machine (Machine::input) and shows the picture if
    // it changed. Called from every wait and every key or mouse read. May throw
    // ProgramExit (the harness finished).
    virtual void pump(Machine& pc) = 0;

    // True while the front end cannot show the program (a terminal too small for
    // it): the machine then waits, pumping, until it can.
    virtual bool holds() const { return false; }

    // Virtual time: the machine time of the next thing the front end must do (a
    // scripted event, the harness stop); waits never jump past it.
    virtual int64_t next_event_us() const { return std::numeric_limits<int64_t>::max(); }

    // The earliest machine time of the voice's timeline the front end still needs
    // (an audio device plays a little behind); the machine lets go of what ended
    // before it. By default: only what has not ended yet.
    virtual int64_t sound_needed_from_us(const Machine& pc) const;

    // Real time: sleeps at most `us`, waking early when input arrives.
    virtual void sleep_us(Machine& pc, int64_t us) = 0;

    // Prints one page of CP437 lines; false when there is no printer or it failed.
    virtual bool print_page(Machine& pc, const std::vector<std::string>& cp437_lines) {
        return false;
    }

    // The program ended (normally, on a failure path, stopped, or on an error): write
    // the dumps, keep the last picture where the front end does, restore the device.
    virtual void finish(Machine& pc, const ProgramExit& how) = 0;
};

}  // namespace gamepack
