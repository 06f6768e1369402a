// The picture as sixel data, made by libsixel with a palette of exactly the picture's own
// colours. (libchafa's sixel output takes its palette from a sample of the picture and blends
// the EGA's few colours with black; a palette of the colours themselves keeps them exact.)
#pragma once

#include <string>
#include <vector>

#include "common/screen_image.h"

namespace pc::host::term {

class SixelPicture {
  public:
    // The sixel sequence (DCS ... ST) that draws `picture` as it is, pixel for pixel. Empty if
    // the picture has more than 256 colours (a sixel palette's limit) or libsixel fails.
    std::string draw(const Image& picture);

  private:
    std::vector<uint8_t> indices_;
};

}  // namespace pc::host::term
