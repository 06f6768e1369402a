// Console fonts in the PC Screen Font formats (version 1 and 2, gzip-compressed or not), as
// Linux consoles use them. Glyphs are found through the font's Unicode table, so that the text
// renders whatever order the font keeps its glyphs in.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bitmap.h"

namespace mkpicture {

class ConsoleFont {
  public:
    // Throws ToolError for a file that is missing, not a PSF font, or has no Unicode table.
    static ConsoleFont load(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    // The text (UTF-8) drawn glyph after glyph; throws for a character the font lacks.
    Bitmap render(const std::string& utf8_text) const;

  private:
    int width_ = 0;
    int height_ = 0;
    int bytes_per_row_ = 0;
    std::vector<unsigned char> glyphs_;  // glyph after glyph, rows of bytes_per_row_
    std::map<char32_t, size_t> glyph_of_;
    std::string name_;
};

// Decodes UTF-8; throws ToolError for a malformed sequence.
std::u32string decode_utf8(const std::string& text);

}  // namespace mkpicture
