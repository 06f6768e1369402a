#include "terminal/png_sequences.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lazy/lazy_library.h"

namespace pc::host::term {

namespace {

// libpng, opened at the first PNG picture sent: a run that sends none does not load it.
constinit LazyLibrary kLibpng{PC_LIBPNG_SONAME};
constinit LazyFunction<decltype(::png_image_write_to_memory)> png_image_write_to_memory{
    kLibpng, "png_image_write_to_memory"};

// kitty takes base64 data in chunks of at most 4096 bytes.
constexpr size_t kChunk = 4096;

// Three bytes as four characters of 6 bits each, "=" filling the last group.
std::string base64(const std::string& bytes) {
    static constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k) {
            group = group << 8 | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
        }
        for (size_t k = 0; k < 4; ++k) {
            out += k <= n ? kDigits[group >> (18 - 6 * k) & 0x3F] : '=';
        }
    }
    return out;
}

}  // namespace

std::string png_file(const Image& picture) {
    if (!kLibpng.open()) return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width);
    png.height = static_cast<png_uint_32>(picture.height);
    png.format = PNG_FORMAT_RGB;
    // A key's effect should show at once: fast compression costs a few bytes more and saves
    // most of the time (the picture's long flat runs compress well either way).
    png.flags = PNG_IMAGE_FLAG_FAST;
    const auto stride = static_cast<png_int_32>(picture.width * 3);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, picture.pixels.data(), stride,
                                   nullptr)) {
        return {};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, picture.pixels.data(), stride,
                                   nullptr)) {
        return {};
    }
    out.resize(size);
    return out;
}

std::string kitty_image_sequence(const std::string& png, int id,
                                 const PicturePlacement& placement) {
    const std::string data = base64(png);
    std::string out;
    out.reserve(data.size() + data.size() / kChunk * 16 + 96);
    // a=T: transmit and show; f=100: PNG; C=1: the cursor stays where it is; q=2: no answer.
    out += "\x1b_Ga=T,f=100,C=1,q=2,i=" + std::to_string(id) +
           ",c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows);
    for (size_t at = 0; at < data.size(); at += kChunk) {
        out += at == 0 ? "," : "\x1b_G";
        out += at + kChunk < data.size() ? "m=1;" : "m=0;";
        out.append(data, at, kChunk);
        out += "\x1b\\";
    }
    return out;
}

std::string iterm2_image_sequence(const std::string& png, const PicturePlacement& placement) {
    return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(placement.columns) +
           ";height=" + std::to_string(placement.rows) + ";preserveAspectRatio=0:" + base64(png) +
           "\a";
}

}  // namespace pc::host::term
