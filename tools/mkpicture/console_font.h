// Console fonts in the PC Screen Font formats (version 1 and 2, gzip-compressed or not), as
// Linux consoles use them. Glyphs are found through the font's Unicode table, so that the text
// renders whatever order the font keeps its glyphs in.
#pragma once

#include <filesystem>
#include <string>

#include "bitmap.h"
#include "psf/psf_font.h"

namespace mkpicture {

class ConsoleFont {
  public:
    // Throws ToolError for a file that is missing, not a PSF font, taller than a tile, or has no
    // Unicode table.
    static ConsoleFont load(const std::filesystem::path& file);

    int width() const { return psf_.width; }
    int height() const { return psf_.height; }
    // The text (UTF-8) drawn glyph after glyph; throws for a character the font lacks.
    Bitmap render(const std::string& utf8_text) const;

  private:
    pc::psf::PsfFont psf_;
    std::string name_;
};

// Decodes UTF-8; throws ToolError for a malformed sequence.
std::u32string decode_utf8(const std::string& text);

}  // namespace mkpicture
