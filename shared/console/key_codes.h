#pragma once
// The names of the keys: the PC keyboard's scan codes of the keys that arrive as a
// zero character and a scan code, and the key codes the library's key procedures
// hand back (the character code, or 255 plus the scan code of an extended key).
// The library, the games and every front end use these names and no bare numbers.
#include <cstdint>

namespace gamepack {

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
                  kF9 = 67, kF10 = 68;
// F11, which no program of the pack reads (the PCs they were written for had F1 to
// F10): it opens the pack's menu.
constexpr uint8_t kF11 = 133;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83;
// F1 to F10 with Shift, Ctrl or Alt held: the first of ten codes in a row each.
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
// The cursor and editing keys with Ctrl held.
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                  kCtrlHome = 119, kCtrlPgUp = 132, kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146,
                  kCtrlDel = 147;
}  // namespace scan

// The characters the keys without a letter bring.
namespace chr {
constexpr uint8_t kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27, kSpace = 32,
                  kCtrlBackspace = 127;
}  // namespace chr

// Key codes as GETKEY hands them back.
namespace keycode {
constexpr int16_t kNone = 0;
constexpr int16_t kBackspace = chr::kBackspace, kTab = chr::kTab, kCtrlEnter = chr::kCtrlEnter,
                  kEnter = chr::kEnter, kEsc = chr::kEsc, kSpace = chr::kSpace;
// Ctrl+A to Ctrl+Z are the codes 1 to 26.
constexpr int16_t ctrl(char letter) {
    return static_cast<int16_t>(letter - 'A' + 1);
}
// An extended key's code: 255 plus its scan code.
constexpr int16_t kExtended = 255;
constexpr int16_t extended(uint8_t scan_code) {
    return static_cast<int16_t>(kExtended + scan_code);
}
constexpr int16_t kShiftTab = extended(scan::kShiftTab);                   // 270
constexpr int16_t kF1 = extended(scan::kF1), kF10 = extended(scan::kF10);  // 314, 323
constexpr int16_t kHome = extended(scan::kHome);                           // 326
constexpr int16_t kUp = extended(scan::kUp);                               // 327
constexpr int16_t kPgUp = extended(scan::kPgUp);                           // 328
constexpr int16_t kLeft = extended(scan::kLeft);                           // 330
constexpr int16_t kRight = extended(scan::kRight);                         // 332
constexpr int16_t kEnd = extended(scan::kEnd);                             // 334
constexpr int16_t kDown = extended(scan::kDown);                           // 335
constexpr int16_t kPgDn = extended(scan::kPgDn);                           // 336
constexpr int16_t kIns = extended(scan::kIns);                             // 337
constexpr int16_t kDel = extended(scan::kDel);                             // 338
constexpr int16_t kCtrlEnd = extended(scan::kCtrlEnd);                     // 372
constexpr int16_t kCtrlDel = extended(scan::kCtrlDel);                     // 402
// What a key poll hands back as the upper-case code when no key was read ("_").
constexpr int16_t kNoKeyUpper = 95;
}  // namespace keycode

}  // namespace gamepack
