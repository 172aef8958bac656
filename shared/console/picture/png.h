#pragma once
// PNG encoding of a picture: the harness's picture at the end and the window's screenshot key.
#include <string>
#include <vector>

#include "console/colours.h"

namespace gamepack {

// An 8-bit RGB PNG of `pixels` (row by row, `width` x `height`); empty on failure.
std::string encode_png(const std::vector<Rgb>& pixels, int width, int height);

}  // namespace gamepack
