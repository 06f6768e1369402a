// The text description of a picture file: which labels it holds and where each one's image
// comes from. One statement a line; blank lines and lines starting with `#` are ignored.
//
//   font PATH            the console font (PSF, .psf or .psf.gz) for the text labels below
//   N text "TEXT"        label N: TEXT (UTF-8; \" and \\ inside) drawn with the current font
//   N png PATH           label N: a PNG image, light opaque pixels being ink
//
// N is the label number (0-2665). Relative paths are taken from the description's folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mkpicture {

struct LabelSource {
    enum class Kind { text, png };
    int line = 0;
    int number = 0;
    Kind kind = Kind::text;
    std::string text;            // for text
    std::filesystem::path file;  // the PNG, or the font of a text label
    int font_line = 0;           // for text: the line that named the font
};

// Throws ToolError naming the line for anything it cannot read.
std::vector<LabelSource> parse_description(std::string_view text,
                                           const std::filesystem::path& base_dir);

}  // namespace mkpicture
