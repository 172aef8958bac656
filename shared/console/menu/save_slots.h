#pragma once
// The save slots of one program: files in saves/ of its score files' place (see
// Files::saves_dir), NAME-1.sav to NAME-9.sav and NAME-auto.sav, the automatic slot
// written when the program is closed in the middle of a game. Written atomically;
// read without telling the program's recording, since the program does not read them.
#include <optional>
#include <string>

#include "console/files.h"
#include "console/menu/pack_menu.h"
#include "console/save_file.h"

namespace gamepack {

class SaveSlots {
  public:
    static constexpr int kAuto = 0;  // the automatic slot; 1-9 are the player's

    // `program` and `version`: the program whose slots these are; its data file (by
    // which the score files' place is found) is NAME.DAT in capitals.
    SaveSlots(const Files& files, std::string program, std::string version);

    // The file of `slot`; its folder is created when `create`.
    std::string path(int slot, bool create = false) const;

    // The game in `slot`; nothing, with `error` a line for the player ("Slot 3 is
    // empty.", "Slot 3 cannot be loaded: it is cut short."), when there is none or it
    // is damaged, of another program or of another version.
    std::optional<Save> read(int slot, std::string& error) const;
    // Replaces the slot's file; false when it could not be written (the old one stays).
    bool write(int slot, const Save& save) const;
    void remove(int slot) const;

    // What the slot lists show of slot `slot`.
    SlotSummary summary(int slot) const;

  private:
    // The slot's save, or nothing with `problem` saying why (`missing` when the file
    // is not there at all).
    std::optional<Save> load(int slot, std::string& problem, bool& missing) const;

    const Files& files_;
    std::string program_, version_, data_name_;
};

}  // namespace gamepack
