// The PNG encoder of a build without libpng (the page's): no PNG.
#include "console/picture/png.h"

namespace gamepack {

std::string encode_png(const std::vector<Rgb>&, int, int) {
    return {};
}

}  // namespace gamepack
