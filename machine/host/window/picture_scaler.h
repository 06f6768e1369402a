// The picture scaled crisply into the window's pixels: each window pixel shows the picture's
// pixel under its centre, as nearest sampling on a graphics card does, so a window drawn in
// part shows the same as one drawn whole.
#pragma once

#include <SDL2/SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/screen_image.h"
#include "window/letterbox.h"
#include "window/row_band.h"

namespace pc::host {

// The rows of a view `view_height` rows high whose centres fall on `rows` of a picture
// `height` rows high.
RowBand view_rows(RowBand rows, size_t height, size_t view_height);

class PictureScaler {
  public:
    // Paints the picture's `rows` into `view` of `target`, which has four bytes a pixel and
    // holds the view; the view's rows painted, counted from its top.
    RowBand paint(const Image& image, RowBand rows, SDL_Surface& target, const ViewRect& view);

  private:
    // Kept from frame to frame: only a new window size or picture size remakes them.
    std::vector<uint32_t> columns_;  // the picture column under each view column
    std::vector<uint32_t> line_;     // one picture row in the target's pixel format
    size_t picture_width_ = 0;
};

}  // namespace pc::host
