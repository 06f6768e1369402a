// The picture for the terminals that take whole image files: kitty's graphics protocol and
// iTerm2's inline images, both given a PNG. (libchafa sends these terminals raw pixels, four
// bytes each; the EGA's few flat colours make a PNG hundreds of times smaller, which matters
// over a slow connection.)
#pragma once

#include <string>

#include "common/screen_image.h"
#include "terminal/picture_placement.h"

namespace pc::host::term {

// `picture` as a PNG file's bytes; empty if it cannot be made.
std::string png_file(const Image& picture);

// The kitty sequence that shows `png` as image `id` over the placement's cells from the cursor
// (transmitted in chunks, the terminal asked to send no answer).
std::string kitty_image_sequence(const std::string& png, int id, const PicturePlacement& placement);

// The iTerm2 sequence that shows `png` over the placement's cells from the cursor.
std::string iterm2_image_sequence(const std::string& png, const PicturePlacement& placement);

}  // namespace pc::host::term
