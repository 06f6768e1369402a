/*
 * Turns a picture's pixels into one-byte palette indices, collecting the palette on the way, then
 * has libsixel encode the indices with that palette. The encoder hands its output to
 * append_output, which gathers it in the string that draw returns. The library's functions are
 * reached through lazy objects of the same names tied to kLibsixel, so draw opens the library
 * before it calls them.
 */
#include "terminal/sixel_picture.h"

#include <sixel.h>

#include <array>
#include <memory>

#include "lazy/lazy_library.h"

namespace pc::host::term {

namespace {

// libsixel, opened at the first sixel picture: a run that sends none does not load it.
constinit LazyLibrary kLibsixel{PC_LIBSIXEL_SONAME};
constinit LazyFunction<decltype(::sixel_dither_new)> sixel_dither_new{kLibsixel,
                                                                      "sixel_dither_new"};
constinit LazyFunction<decltype(::sixel_dither_set_diffusion_type)> sixel_dither_set_diffusion_type{
    kLibsixel, "sixel_dither_set_diffusion_type"};
constinit LazyFunction<decltype(::sixel_dither_set_palette)> sixel_dither_set_palette{
    kLibsixel, "sixel_dither_set_palette"};
constinit LazyFunction<decltype(::sixel_dither_set_pixelformat)> sixel_dither_set_pixelformat{
    kLibsixel, "sixel_dither_set_pixelformat"};
constinit LazyFunction<decltype(::sixel_dither_unref)> sixel_dither_unref{kLibsixel,
                                                                          "sixel_dither_unref"};
constinit LazyFunction<decltype(::sixel_encode)> sixel_encode{kLibsixel, "sixel_encode"};
constinit LazyFunction<decltype(::sixel_output_new)> sixel_output_new{kLibsixel,
                                                                      "sixel_output_new"};
constinit LazyFunction<decltype(::sixel_output_unref)> sixel_output_unref{kLibsixel,
                                                                          "sixel_output_unref"};

constexpr size_t kMostColours = 256;

// `priv` is the pointer that draw gave to sixel_output_new: its own result string.
int append_output(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
    return size;
}

// These deleters drop the reference each `_new` call gave, so draw's early returns release it too.
struct OutputUnref {
    void operator()(sixel_output_t* p) const { sixel_output_unref(p); }
};
struct DitherUnref {
    void operator()(sixel_dither_t* p) const { sixel_dither_unref(p); }
};

}  // namespace

std::string SixelPicture::draw(const Image& picture) {
    if (!kLibsixel.open()) return {};
    // The palette: each colour as it first appears.
    std::vector<Rgb> colours;
    // A member, so that its storage is reused from one picture to the next.
    indices_.resize(picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const Rgb& p = picture.pixels[i];
        // A search that finds nothing ends with k at colours.size(), the very index push_back then
        // gives the colour: pixels red, blue, red become 0, 1, 0.
        size_t k = 0;
        while (k < colours.size() && !(colours[k] == p)) ++k;
        if (k == colours.size()) {
            // Tested before adding: 256 colours use indices 0 to 255, and a 257th would wrap to 0
            // in the uint8_t.
            if (colours.size() == kMostColours) return {};
            colours.push_back(p);
        }
        indices_[i] = static_cast<uint8_t>(k);
    }
    std::array<unsigned char, kMostColours * 3> palette{};
    for (size_t k = 0; k < colours.size(); ++k) {
        palette[k * 3] = colours[k].r;
        palette[k * 3 + 1] = colours[k].g;
        palette[k * 3 + 2] = colours[k].b;
    }

    // Declared before `output`, which holds its address, so that it is destroyed later.
    std::string out;
    sixel_output_t* output_raw = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output_raw, append_output, &out, nullptr))) return {};
    const std::unique_ptr<sixel_output_t, OutputUnref> output(output_raw);
    sixel_dither_t* dither_raw = nullptr;
    if (SIXEL_FAILED(sixel_dither_new(&dither_raw, static_cast<int>(colours.size()), nullptr))) {
        return {};
    }
    const std::unique_ptr<sixel_dither_t, DitherUnref> dither(dither_raw);
    sixel_dither_set_palette(dither.get(), palette.data());
    sixel_dither_set_pixelformat(dither.get(), SIXEL_PIXELFORMAT_PAL8);
    // The indices already name exact colours, so there is no error to spread.
    sixel_dither_set_diffusion_type(dither.get(), SIXEL_DIFFUSE_NONE);
    // A failure part of the way through discards what was already appended.
    if (SIXEL_FAILED(sixel_encode(indices_.data(), static_cast<int>(picture.width),
                                  static_cast<int>(picture.height), 1, dither.get(),
                                  output.get()))) {
        return {};
    }
    return out;
}

}  // namespace pc::host::term
