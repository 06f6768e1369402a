/*
 * Turns UTF-8 text into a monochrome bitmap using a console font. Loading keeps only a font that
 * fits a tile and has a Unicode table, so rendering can rely on both. Rendering decodes the text
 * to code points, looks each one up in that table and copies the glyph's dots into its own cell.
 */
#include "console_font.h"

#include <cstdio>

#include "psf_file/psf_file.h"
#include "setup/picture_format.h"
#include "tool_error.h"

namespace mkpicture {

std::u32string decode_utf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        // A stray continuation byte such as 0x80 yields -1, which is tested first so that it never
        // reaches the cast. The second test keeps the loop below inside the text.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            throw ToolError("the text is not valid UTF-8");
        }
        // The mask drops the length bits of the lead byte. For 0xC3 0xA9, 0xC3 & 0x1F is 3, and 3
        // << 6 | 0x29 gives 0xE9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) throw ToolError("the text is not valid UTF-8");
            c = c << 6 | (next & 0x3F);
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

ConsoleFont ConsoleFont::load(const std::filesystem::path& file) {
    auto loaded = pc::psf::load_psf(file);
    if (auto* error = std::get_if<std::string>(&loaded)) throw ToolError(*error);
    ConsoleFont font;
    font.psf_ = std::get<pc::psf::PsfFont>(std::move(loaded));
    font.name_ = file.filename().string();
    // Refused here, before any text is drawn, so that the message can name the font file.
    if (font.psf_.height > setup::picture::kTileRows) {
        throw ToolError("font " + file.string() + " is " + std::to_string(font.psf_.height) +
                        " pixels high; a tile has " + std::to_string(setup::picture::kTileRows) +
                        " rows: choose a font of at most " +
                        std::to_string(setup::picture::kTileRows) +
                        " rows, such as lat1u-14.psf.gz");
    }
    if (!font.psf_.has_table) {
        throw ToolError("font " + file.string() +
                        " has no Unicode table, so the order of its glyphs is unknown; choose a "
                        "font with one");
    }
    return font;
}

Bitmap ConsoleFont::render(const std::string& utf8_text) const {
    const auto text = decode_utf8(utf8_text);
    const int width = psf_.width;
    // Every glyph has the same width, so character i starts at column i * width. Empty text gives
    // a bitmap of width 0, which build_picture later refuses.
    Bitmap out(width * static_cast<int>(text.size()), psf_.height);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto found = psf_.glyph_of.find(text[i]);
        if (found == psf_.glyph_of.end()) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(text[i]));
            throw ToolError("font " + name_ + " has no glyph for character " + code);
        }
        for (int y = 0; y < psf_.height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The bitmap starts without ink, so only set dots need writing.
                if (psf_.dot(found->second, x, y))
                    out.set(static_cast<int>(i) * width + x, y, true);
            }
        }
    }
    return out;
}

}  // namespace mkpicture
