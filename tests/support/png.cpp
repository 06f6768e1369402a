/*
 * Decodes a PNG through libpng's simplified interface in two steps: the read functions open a file
 * or a block of memory and read its header, then finish_read sizes the buffer and decodes into it.
 * The png_image holds libpng's state between the steps.
 */
#include "support/png.h"

#include <png.h>

namespace pc::test {

namespace {

// The picture of an image whose header libpng has read.
std::optional<Capture> finish_read(png_image& png, std::string& error) {
    // Set after the header is read and before decoding: it makes libpng convert the source to 3
    // bytes a pixel, which is what the buffer has room for.
    png.format = PNG_FORMAT_RGB;
    Capture image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    static_assert(sizeof(Pixel) == 3, "libpng writes packed RGB triples");
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<Capture> read_png(const std::filesystem::path& file, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        error = png.message;
        return std::nullopt;
    }
    return finish_read(png, error);
}

std::optional<Capture> read_png_bytes(std::span<const uint8_t> bytes, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = png.message;
        return std::nullopt;
    }
    return finish_read(png, error);
}

}  // namespace pc::test
