/*
 * Turns an X window dump held in memory into rows of 8-bit RGB pixels. The header fields are read
 * first and decide whether the dump can be decoded, where its pixels start and how they are
 * packed. Each pixel is then assembled into one integer, from which the colour masks pick red,
 * green and blue. A refused dump gives nullopt and a reason in `error`, which success leaves
 * untouched.
 */
#include "support/xwd.h"

#include <bit>

namespace pc::test {

namespace {

// The fields of the dump's header, in file order; all are 32-bit big-endian.
enum XwdField : size_t {
    kHeaderSize,
    kFileVersion,
    kPixmapFormat,
    kPixmapDepth,
    kPixmapWidth,
    kPixmapHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitmapBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kColourCount,
    // Set by hand because the header has five more fields after the colour count, which are not
    // read here: 25 fields make 100 bytes.
    kFieldCount = 25,
};
constexpr uint32_t kXwdVersion = 7, kZPixmap = 2;
constexpr size_t kXwdColourSize = 12;  // pixel, red, green, blue, flags, pad

uint32_t big_endian32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    // The cast keeps a byte of 0x80 or more from being sign-extended over the bytes already
    // gathered.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// Scales a masked sample to 0..255 by the mask's own width: with mask 0x3FF00000, a sample of 512
// out of 1023 gives 127.
uint8_t channel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    const auto shift = std::countr_zero(mask);
    const uint32_t top = mask >> shift;
    return static_cast<uint8_t>(((value & mask) >> shift) * 255 / top);
}

}  // namespace

std::optional<Capture> parse_xwd(std::string_view bytes, std::string& error) {
    if (bytes.size() < kFieldCount * 4) {
        error = "xwd: short header";
        return std::nullopt;
    }
    const auto field = [&](XwdField f) { return big_endian32(bytes, f * 4); };
    if (field(kFileVersion) != kXwdVersion || field(kPixmapFormat) != kZPixmap) {
        error = "xwd: not a version 7 ZPixmap dump";
        return std::nullopt;
    }
    const uint32_t bits = field(kBitsPerPixel);
    if (bits != 24 && bits != 32) {
        error = "xwd: " + std::to_string(bits) + " bits a pixel is not true colour";
        return std::nullopt;
    }
    Capture c;
    c.width = static_cast<int>(field(kPixmapWidth));
    c.height = static_cast<int>(field(kPixmapHeight));
    const size_t line = field(kBytesPerLine);
    // The header size counts the window name too, so adding the colour entries reaches the first
    // pixel.
    const size_t start = field(kHeaderSize) + size_t{field(kColourCount)} * kXwdColourSize;
    if (start + line * static_cast<size_t>(c.height) > bytes.size()) {
        error = "xwd: pixels cut short";
        return std::nullopt;
    }
    const bool msb_first = field(kByteOrder) == 1;
    const uint32_t red = field(kRedMask), green = field(kGreenMask), blue = field(kBlueMask);
    const size_t pixel_bytes = bits / 8;
    c.pixels.reserve(static_cast<size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y) {
        // Rows step by the stored line length, since a line may end in padding.
        const size_t row = start + static_cast<size_t>(y) * line;
        for (int x = 0; x < c.width; ++x) {
            uint32_t value = 0;
            for (size_t i = 0; i < pixel_bytes; ++i) {
                const auto byte =
                    static_cast<uint8_t>(bytes[row + static_cast<size_t>(x) * pixel_bytes + i]);
                value = msb_first ? value << 8 | byte : value | uint32_t{byte} << (8 * i);
            }
            c.pixels.push_back({channel(value, red), channel(value, green), channel(value, blue)});
        }
    }
    return c;
}

}  // namespace pc::test
