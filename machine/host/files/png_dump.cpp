// PNG pictures of the screen, as a monitor would show it (see screen_image.h).
#include <png.h>

#include <cstring>

#include "common/screen_image.h"
#include "files/console_font_file.h"
#include "files/dumps.h"
#include "hw/video_modes.h"
#include "lazy/lazy_library.h"

namespace pc::host {

namespace {

// libpng, opened at the first PNG written: a run that writes none does not load it.
constinit LazyLibrary kLibpng{PC_LIBPNG_SONAME};
// Inside this namespace these objects hide libpng's own functions of the same names, so the calls
// below read like direct ones but go through the library opened at run time.
constinit LazyFunction<decltype(::png_image_write_to_file)> png_image_write_to_file{
    kLibpng, "png_image_write_to_file"};
constinit LazyFunction<decltype(::png_image_free)> png_image_free{kLibpng, "png_image_free"};

// Opens libpng before anything else, so that a missing library gives an error line with the reason
// instead of a failed call.
std::optional<std::string> write_png(const Image& image, const std::filesystem::path& file) {
    if (std::string why; !kLibpng.open(&why)) return "cannot write " + file.string() + ": " + why;
    png_image png;
    // libpng's simplified interface expects the structure zeroed, with its version set, before the
    // first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The length of one row: with three-byte pixels, a picture 640 wide has a stride of 1920. It
    // is positive, so the first row in memory is the top one.
    const auto stride = static_cast<png_int_32>(image.width * sizeof(Rgb));
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.pixels.data(), stride, nullptr)) {
        std::string error = "cannot write " + file.string() + ": " + png.message;
        png_image_free(&png);
        return error;
    }
    return std::nullopt;
}

}  // namespace

// The graphics mode needs no font, so only a text screen depends on the default font file being
// readable.
std::optional<std::string> dump_png(Machine& m, const std::filesystem::path& file) {
    if (m.video().mode == kGraphicsMode) return write_png(graphics_image(m), file);
    auto font = load_console_font();
    if (auto* error = std::get_if<std::string>(&font))
        return "cannot write " + file.string() + ": " + *error;
    return write_png(text_image(m, std::get<ConsoleFont>(font)), file);
}

}  // namespace pc::host
