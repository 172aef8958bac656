#pragma once
// The recording outside: passes each reading on to another outside and writes what it
// gave to a Recorder; writes, too, where the outside ended the program.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "console/outside.h"
#include "console/recording.h"
#include "console/save_file.h"

namespace gamepack {

class RecordingOutside : public Outside {
  public:
    // `inner` gives the readings; `clock` is the machine's, whose time the recorder
    // sends its text by.
    RecordingOutside(std::unique_ptr<Recorder> recorder, Outside& inner, const Clock& clock);

    // Writes out what the recording holds; false when it could not be written. From
    // then on the readings are passed on and nothing is recorded.
    bool finish();

    // A loaded save's tape is replayed: the readings pass, counted, but are not
    // recorded; then the recording goes on after that tape, which already holds them.
    void stand_by() { standing_by_ = true; }
    void go_on_after(const std::string& tape, const std::vector<SavedFile>& files,
                     int64_t last_clock_us);

    // The recording so far (empty once finished), and the files read so far, each
    // content once: what a save keeps.
    std::string tape() const;
    std::vector<SavedFile> files_read() const;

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
    void record(const TapeEvent& event);
    void keep(const std::string& name, const std::string& bytes);
    // Records a reading of `kind` that gave `value` (of the file `name`), and gives it.
    template <class Value>
    Value record_value(TapeEvent::Kind kind, Value value, std::string name = {});
    // The outside ended the program (a close, the harness, the display gone, a replayed
    // end): recorded once.
    void record_end(const ProgramExit& how);

    std::unique_ptr<Recorder> recorder_;
    std::vector<std::pair<uint64_t, SavedFile>> files_;  // by digest, in the order first read
    Outside& inner_;
    const Clock& clock_;
    CallsSinceEvent calls_;
    bool end_recorded_ = false;
    bool standing_by_ = false;
    // The last reading of mouse functions 0 and 3, and of 5 and 6 for each button.
    std::array<std::array<int16_t, 6>, 8> last_mouse_reading_{};
};

}  // namespace gamepack
