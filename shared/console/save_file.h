#pragma once
// A save: a program's whole game as at one moment, in one file. The virtual PC is
// deterministic and takes everything from outside as readings, so a game is the tape
// of those readings up to that moment, with the bytes of every file the program read
// (so that the save loads after its data or score file changed) and a small picture
// of the screen for the list of saves.
//
// The file is text, one item a line, LF line ends:
//
//   # gamepack save 1
//   program NAME
//   version VERSION
//   saved YYYY-MM-DD HH:MM:SS   the local date and time it was made, for the list
//   moment US                   the program's time at the save, microseconds
//   input TEXT                  what had come in and was not yet taken (keys waiting,
//                               the mouse), as the virtual PC writes it
//   picture W H BASE64          W x H pixels, 8-bit RGB row by row
//   file NAME SIZE DIGEST BASE64   a file's bytes (NAME %-escaped, DIGEST FNV-1a 64)
//   tape SIZE                   then SIZE bytes: the recording up to the moment
//   end DIGEST                  FNV-1a 64 of every byte before this line
//
// Anything cut short, changed or malformed is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"

namespace gamepack {

struct SavePicture {
    static constexpr int kWidth = 160, kHeight = 88;  // a quarter of 640 x 350
    std::vector<Rgb> pixels;                          // kWidth x kHeight, or none
    bool operator==(const SavePicture&) const = default;
};

struct SavedFile {
    std::string name;   // as the program named it, without its folder
    std::string bytes;  // what it read
    bool operator==(const SavedFile&) const = default;
};

struct Save {
    std::string program;
    std::string version;
    std::string saved_at;  // "YYYY-MM-DD HH:MM:SS", local time
    int64_t moment_us = 0;
    std::string input;  // one line of printable text, or empty
    SavePicture picture;
    std::vector<SavedFile> files;
    std::string tape;  // a recording's text
    bool operator==(const Save&) const = default;
};

// The largest save read: ten hours of play and the files they read, many times over.
constexpr size_t kMostSaveBytes = 32u << 20;

// The save as its file's bytes.
std::string save_text(const Save& save);

// A save read back; nothing, with `error` a short reason ("is cut short", ...), when
// the text is not a whole, unchanged save.
std::optional<Save> parse_save(std::string_view text, std::string& error);

// The small picture of a 640 x 350 picture: each pixel the mean of the 4 x 4 block
// it stands for (the last row of blocks is shorter).
SavePicture save_picture_of(const std::vector<Rgb>& picture);

// Base64 (RFC 4648, with padding) and back; nothing for text that is not.
std::string base64(std::string_view bytes);
std::optional<std::string> from_base64(std::string_view text);

}  // namespace gamepack
