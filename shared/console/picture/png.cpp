/*
 * Encodes a picture in memory: libpng hands its output to append, which adds it to a string
 * reached through the io pointer. The header, the rows from top to bottom and the end must be
 * written in that order.
 */
#include "console/picture/png.h"

#include <png.h>

namespace gamepack {

namespace {
void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}
void flush(png_structp) {}
}  // namespace

std::string encode_png(const std::vector<Rgb>& pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
        return {};
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports an error by jumping back here. Both structures
    // are then freed and whatever was already written is dropped.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, &append, &flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows go to libpng as raw bytes, so a pixel must be three bytes without padding.
    static_assert(sizeof(Rgb) == 3);
    for (int y = 0; y < height; ++y) {
        auto* row = const_cast<png_bytep>(
            reinterpret_cast<const png_byte*>(&pixels[static_cast<size_t>(y) * width]));
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace gamepack
