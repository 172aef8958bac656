/*
 * Answers the program's readings from the live machine, and stamps keys, mouse readings and waits
 * with the clock's time once they are done.
 */
#include "console/live_outside.h"

#include "console/machine.h"

namespace gamepack {

void LiveOutside::enter(int64_t) {
    pc_.pump_front_end();
}

KeyReading LiveOutside::key() {
    const std::optional<Key> key = pc_.keyboard_.pop();
    if (!key) {
        // An empty poll has to cost time, by moving the virtual clock on or by sleeping, or a loop
        // waiting for a key would stand still or spin.
        pc_.idle_poll();
        return {};
    }
    pc_.empty_polls_ = 0;
    return {key, pc_.clock_.now_us()};
}

uint16_t LiveOutside::shift_state() {
    return pc_.keyboard_.shift_state();
}

MouseReading LiveOutside::mouse(MouseRegisters asked) {
    MouseRegisters& r = asked;
    if (pc_.mouse_.call(r.ax, r.bx, r.cx, r.dx)) pc_.touch();
    return {r, pc_.clock_.now_us()};
}

int64_t LiveOutside::clock() {
    // Tells idle_poll() that the program watches the clock, so that a long idle run sleeps one
    // timer tick a poll and not a whole second.
    pc_.clock_read_ = true;
    return pc_.clock_.now_us();
}

std::optional<std::string> LiveOutside::read_file(const std::string& path, FileKind kind,
                                                  ReadProblem* problem) {
    return read_bounded(path, kind, problem);
}

Files::Saved LiveOutside::lock_file(const std::string&, const std::function<Files::Saved()>& lock) {
    return lock();
}

bool LiveOutside::write_file(const std::string& path, std::string_view content) {
    return pc_.files_.replace(path, content);
}

HandWait LiveOutside::hand_wait(int64_t until_us) {
    // Taken before wait_core() first pumps the front end, so that mouse activity arriving in that
    // pump already ends the wait.
    const uint64_t activity = pc_.mouse_.activity;
    const bool woke = pc_.wait_core(until_us, [&] { return pc_.mouse_.activity != activity; });
    return {woke, pc_.clock_.now_us()};
}

bool LiveOutside::print_page(const std::vector<std::string>& cp437_lines) {
    return pc_.front_end_.print_page(pc_, cp437_lines);
}

}  // namespace gamepack
