/*
 * Converts between PNG files and one-bit bitmaps through libpng's simplified API. Reading
 * thresholds grey and alpha; writing makes ink white on black, so an exported label reads back
 * with the same ink.
 */
#include "png_io.h"

#include <png.h>

#include <vector>

#include "tool_error.h"

namespace mkpicture {

namespace {

constexpr png_byte kLightLevel = 128;
constexpr png_byte kOpaqueLevel = 128;

}  // namespace

Bitmap read_png(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        throw ToolError("cannot read PNG " + file.string() + ": " + image.message);
    }
    // The format must be set between the two read calls and before PNG_IMAGE_SIZE, which depends
    // on it. Keeping alpha lets transparent pixels be told from opaque ones.
    image.format = PNG_FORMAT_GA;  // grey and alpha, 8 bits each
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        throw ToolError("cannot read PNG " + file.string() + ": " + image.message);
    }
    Bitmap out(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Two bytes per pixel, grey then alpha: in an image 10 wide, pixel (3, 2) is at 46 and
            // 47.
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 2;
            out.set(x, y, pixels[at] >= kLightLevel && pixels[at + 1] >= kOpaqueLevel);
        }
    }
    return out;
}

void write_png(const std::filesystem::path& file, const Bitmap& bitmap) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(bitmap.ink.size());
    // vector<bool> packs its bits and offers no byte buffer to libpng, so each pixel is expanded
    // to a full byte.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = bitmap.ink[i] ? 255 : 0;
    if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) {
        throw ToolError("cannot write PNG " + file.string() + ": " + image.message);
    }
}

}  // namespace mkpicture
