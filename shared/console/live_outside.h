#pragma once
// The live outside: the program's readings taken from the machine's own parts, the
// front end (pumped, and the printer), the keyboard buffer, the mouse driver, the
// clock and the file system.
#include "console/outside.h"

namespace gamepack {

class Machine;

class LiveOutside : public Outside {
  public:
    explicit LiveOutside(Machine& pc) : pc_(pc) {}

    void enter(int64_t call) override;
    KeyReading key() override;
    uint16_t shift_state() override;
    MouseReading mouse(MouseRegisters asked) override;
    int64_t clock() override;
    std::optional<std::string> read_file(const std::string& path, FileKind kind,
                                         ReadProblem* problem) override;
    Files::Saved lock_file(const std::string& path,
                           const std::function<Files::Saved()>& lock) override;
    bool write_file(const std::string& path, std::string_view content) override;
    HandWait hand_wait(int64_t until_us) override;
    bool print_page(const std::vector<std::string>& cp437_lines) override;

  private:
    Machine& pc_;
};

}  // namespace gamepack
