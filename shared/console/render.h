#pragma once
// The picture a player sees: the visible text page through the 8x14 font (40-column
// screens in double-width cells) or the graphics screen, each pixel through the
// palette registers; 640x350. The text cursor is not drawn (front ends that show it
// draw it themselves).
#include <vector>

#include "console/colours.h"
#include "console/region.h"

namespace gamepack {

class Machine;

// Fills `out` with 640 x 350 pixels, row by row: what the player sees, the pack's
// menu over the picture while it is open.
void render_picture(const Machine& pc, std::vector<Rgb>& out);
// The program's own picture, without the menu (the picture of a save).
void render_program_picture(const Machine& pc, std::vector<Rgb>& out);
// Redraws the pixels of `box` in `out` (a picture filled before), on the text screen
// with the rest of the character cells the box touches; returns the box redrawn.
Box render_box(const Machine& pc, std::vector<Rgb>& out, const Box& box);

}  // namespace gamepack
