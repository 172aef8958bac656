// draw-icon PICTURE X Y WIDTH HEIGHT FOLDER NAME SIZE...: draws a program's icon from
// a 640x350 picture of its screen. The part of the picture at (X, Y), WIDTH by HEIGHT
// pixels, is scaled to SIZE by SIZE for each size and written as
// FOLDER/SIZExSIZE/apps/NAME.png, the folders of an icon theme. Each icon pixel is the
// average of the picture's pixels under it, weighted by how much of each it covers.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/picture/png.h"

namespace {

namespace fs = std::filesystem;
using gamepack::Rgb;

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool read_png(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    static_assert(sizeof(Rgb) == 3);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// The part of `picture` from (x, y), w by h, scaled to size by size.
std::vector<Rgb> scaled(const Picture& picture, int x, int y, int w, int h, int size) {
    std::vector<Rgb> out(static_cast<size_t>(size) * size);
    const double sx = static_cast<double>(w) / size, sy = static_cast<double>(h) / size;
    for (int j = 0; j < size; ++j) {
        // The last row and column end at the part's edge, whatever the rounding.
        const double top = y + j * sy, bottom = std::min<double>(top + sy, y + h);
        for (int i = 0; i < size; ++i) {
            const double left = x + i * sx, right = std::min<double>(left + sx, x + w);
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int py = static_cast<int>(std::floor(top)); py < bottom; ++py) {
                const double wy = std::min<double>(py + 1, bottom) - std::max<double>(py, top);
                for (int px = static_cast<int>(std::floor(left)); px < right; ++px) {
                    const double wx = std::min<double>(px + 1, right) - std::max<double>(px, left);
                    const Rgb& c = picture.at(px, py);
                    sum[0] += c.r * wx * wy;
                    sum[1] += c.g * wx * wy;
                    sum[2] += c.b * wx * wy;
                    weight += wx * wy;
                }
            }
            const auto channel = [&](int k) {
                return static_cast<uint8_t>(std::lround(sum[k] / weight));
            };
            out[static_cast<size_t>(j) * size + i] = Rgb{channel(0), channel(1), channel(2)};
        }
    }
    return out;
}

int number(const char* text, int low, int high, const char* what) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < low || n > high) {
        std::fprintf(stderr, "draw-icon: %s '%s' is not a number from %d to %d\n", what, text, low,
                     high);
        std::exit(1);
    }
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 9) {
        std::fprintf(stderr, "usage: draw-icon PICTURE X Y WIDTH HEIGHT FOLDER NAME SIZE...\n");
        return 1;
    }
    Picture picture;
    if (!read_png(argv[1], picture)) {
        std::fprintf(stderr, "draw-icon: cannot read the picture %s\n", argv[1]);
        return 1;
    }
    const int x = number(argv[2], 0, picture.width - 1, "X");
    const int y = number(argv[3], 0, picture.height - 1, "Y");
    const int w = number(argv[4], 1, picture.width - x, "WIDTH");
    const int h = number(argv[5], 1, picture.height - y, "HEIGHT");
    const fs::path folder = argv[6];
    const std::string name = argv[7];
    for (int k = 8; k < argc; ++k) {
        const int size = number(argv[k], 1, 1024, "SIZE");
        const std::string png = gamepack::encode_png(scaled(picture, x, y, w, h, size), size, size);
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        const fs::path path = folder / sized / "apps" / (name + ".png");
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (png.empty() || !out.flush()) {
            std::fprintf(stderr, "draw-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
