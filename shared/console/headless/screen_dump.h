#pragma once
// The harness's screen dump: the visible text as UTF-8 (control codes as their
// pictures), its colours in hex, and the cursor.
//
//   mode text 80            (or: mode text 40, mode graphics)
//   <25 lines of exactly as many characters as the screen has columns>
//   --
//   <25 lines of two lower-case hex digits per cell: foreground, background>
//   cursor ROW COLUMN visible|hidden
#include <string>

namespace gamepack {

class Machine;

std::string screen_dump(const Machine& pc);

}  // namespace gamepack
