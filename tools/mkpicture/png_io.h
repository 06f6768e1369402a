// Monochrome bitmaps to and from PNG files (libpng).
#pragma once

#include <filesystem>

#include "bitmap.h"

namespace mkpicture {

// Any PNG; a pixel is ink when it is light (grey level 128 or more) and opaque (alpha 128 or
// more), as a glyph shows light on the dark screen. Throws ToolError.
Bitmap read_png(const std::filesystem::path& file);
// Ink white on black, 8-bit grey. Throws ToolError.
void write_png(const std::filesystem::path& file, const Bitmap& bitmap);

}  // namespace mkpicture
