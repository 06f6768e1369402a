// The PC Screen Font formats (PSF version 1 and 2, gzip-compressed or not) that Linux consoles
// use: the glyph bitmaps and the Unicode table that says which characters each glyph shows.
// The window front-end and the picture tool both read their fonts through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace pc::psf {

struct PsfFont {
    int width = 0;  // dots
    int height = 0;
    int bytes_per_row = 0;
    size_t glyph_count = 0;
    std::vector<uint8_t> glyphs;  // glyph after glyph, `height` rows of `bytes_per_row` bytes
    bool has_table = false;
    // The first glyph that shows each character, from the Unicode table (empty without one).
    // Multi-character sequences name no single character and are left out.
    std::map<char32_t, size_t> glyph_of;

    std::span<const uint8_t> glyph(size_t index) const {
        const auto size = static_cast<size_t>(bytes_per_row) * static_cast<size_t>(height);
        return std::span(glyphs).subspan(index * size, size);
    }
    // Whether dot (x, y) of a glyph is set; bit 7 of a row's first byte is its leftmost dot.
    bool dot(size_t index, int x, int y) const {
        const uint8_t byte = glyph(index)[static_cast<size_t>(y * bytes_per_row + x / 8)];
        return (byte >> (7 - x % 8)) & 1;
    }
};

// The font in the bytes of an uncompressed PSF file, or a one-line reason.
std::variant<PsfFont, std::string> parse_psf(std::span<const uint8_t> bytes);

}  // namespace pc::psf
