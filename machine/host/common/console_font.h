// The PC text font, read from a Linux console font (PSF1 or PSF2; a file may be gzip-compressed)
// and put in code page 437 order through the font's own Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pc::psf {
struct PsfFont;
}

namespace pc::host {

struct ConsoleFont {
    static constexpr int kWidth = 8;
    static constexpr int kMaxHeight = 32;

    int height = 16;
    // Glyph rows of each code page 437 character, bit 7 the leftmost dot.
    std::array<std::array<uint8_t, kMaxHeight>, 256> glyphs{};
    // Whether the font's own glyph order already was code page 437.
    bool in_cp437_order = true;
    // Characters the font has no glyph for (drawn blank).
    std::vector<uint8_t> missing;

    bool dot(uint8_t code, int x, int y) const {
        return (glyphs[code][static_cast<size_t>(y)] >> (7 - x)) & 1;
    }
};

// The font's glyphs in code page 437 order, or why it cannot serve (one line).
std::variant<ConsoleFont, std::string> console_font_of(const psf::PsfFont& raw);

// Parses the bytes of an uncompressed PSF1 or PSF2 font.
std::variant<ConsoleFont, std::string> parse_console_font(const std::vector<uint8_t>& bytes);

}  // namespace pc::host
