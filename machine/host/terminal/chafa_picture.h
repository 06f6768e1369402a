// The picture as the bytes a terminal draws it from, made by libchafa: sixel, kitty or iTerm2
// image data, or Unicode block symbols in colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/screen_image.h"
#include "terminal/picture_placement.h"
#include "terminal/picture_protocol.h"

namespace pc::host::term {

class ChafaPicture {
  public:
    // `truecolour`: the terminal takes 24-bit colours (symbols only; images are always exact).
    ChafaPicture(PictureProtocol protocol, bool truecolour);
    ~ChafaPicture();
    ChafaPicture(const ChafaPicture&) = delete;
    ChafaPicture& operator=(const ChafaPicture&) = delete;

    // The bytes that draw `picture` (640x350) over `placement` from the cursor's position; the
    // symbols' rows are separated by "\n".
    std::string draw(const Image& picture, const PicturePlacement& placement);

    // The size of the image that libchafa is handed: the placement's pixels for images, 8x8
    // for each cell of symbols (what libchafa looks at per cell), so that it never resamples.
    static void canvas_pixels(PictureProtocol protocol, const PicturePlacement& placement,
                              size_t& width, size_t& height);

  private:
    struct Chafa;
    PictureProtocol protocol_;
    bool truecolour_;
    std::unique_ptr<Chafa> chafa_;
    PicturePlacement made_for_{};
    Image scaled_;
    std::vector<uint8_t> rgba_;
};

}  // namespace pc::host::term
