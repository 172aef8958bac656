/*
 * Keeps a program's saves as one file per slot and checks each before handing it out. load does
 * the reading and checking for both read, which turns a failure into a sentence for the player,
 * and summary, which turns it into a slot state. A save counts only if it parses and names the
 * same program and version.
 */
#include "console/menu/save_slots.h"

#include <cctype>

namespace gamepack {

SaveSlots::SaveSlots(const Files& files, std::string program, std::string version)
    : files_(files), program_(std::move(program)), version_(std::move(version)) {
    data_name_ = program_;
    // The program "rollgrid" gives "ROLLGRID.DAT". The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    for (char& ch : data_name_)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    data_name_ += ".DAT";
}

std::string SaveSlots::path(int slot, bool create) const {
    // Slot 3 of "rollgrid" is "rollgrid-3.sav", the automatic one "rollgrid-auto.sav".
    const std::string name =
        program_ + "-" + (slot == kAuto ? std::string("auto") : std::to_string(slot)) + ".sav";
    return files_.saves_dir(data_name_, create) + "/" + name;
}

std::optional<Save> SaveSlots::load(int slot, std::string& problem, bool& missing) const {
    ReadProblem why = ReadProblem::kNone;
    const auto text = read_bounded(path(slot), FileKind::kSave, &why);
    // Set on each call, so callers can tell an empty slot from one that fails a later check.
    missing = why == ReadProblem::kMissing;
    if (!text) {
        problem = describe_read_problem(why, FileKind::kSave);
        return std::nullopt;
    }
    auto save = parse_save(*text, problem);
    if (!save) return std::nullopt;
    if (save->program != program_) {
        problem = "it holds a game of " + save->program;
        return std::nullopt;
    }
    // Versions must match exactly; an older save is refused just as a newer one is.
    if (save->version != version_) {
        problem = "it was saved by version " + save->version + ", this is " + version_;
        return std::nullopt;
    }
    return save;
}

std::optional<Save> SaveSlots::read(int slot, std::string& error) const {
    std::string problem;
    bool missing = false;
    auto save = load(slot, problem, missing);
    if (save) return save;
    const std::string name = slot == kAuto ? "The last game" : "Slot " + std::to_string(slot);
    // The full stop is added here, so the problem texts in load end without one.
    error = missing ? name + " is empty." : name + " cannot be loaded: " + problem + ".";
    return std::nullopt;
}

bool SaveSlots::write(int slot, const Save& save) const {
    return files_.store(path(slot, true), save_text(save));
}

void SaveSlots::remove(int slot) const {
    files_.remove(path(slot));
}

SlotSummary SaveSlots::summary(int slot) const {
    std::string problem;
    bool missing = false;
    const auto save = load(slot, problem, missing);
    SlotSummary s;
    if (!save) {
        // A game of another program or version also shows as damaged, since its file exists but
        // load refuses it.
        s.state = missing ? SlotSummary::State::kEmpty : SlotSummary::State::kDamaged;
        return s;
    }
    s.state = SlotSummary::State::kGame;
    s.program = save->program;
    s.saved_at = save->saved_at;
    s.moment_us = save->moment_us;
    s.picture = save->picture;
    return s;
}

}  // namespace gamepack
