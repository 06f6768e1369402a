// The picture in Unicode block symbols in colour, made by libchafa, for terminals that show no
// images.
#pragma once

#include <memory>
#include <string>

#include "common/screen_image.h"
#include "terminal/picture_placement.h"

namespace pc::host::term {

class ChafaPicture {
  public:
    // `truecolour`: the terminal takes 24-bit colours (else the 240 colours of xterm's 256
    // that are not the terminal's own 16). `unicode`: the terminal shows UTF-8 (else the
    // symbols are ASCII characters, which any locale shows). `sextants`: the terminal draws the
    // sextant symbols (U+1FB00-1FB3B), finer than quadrants.
    ChafaPicture(bool truecolour, bool unicode, bool sextants);
    ~ChafaPicture();
    ChafaPicture(const ChafaPicture&) = delete;
    ChafaPicture& operator=(const ChafaPicture&) = delete;

    // The rows of symbols that draw `picture` (640x350) over the placement's cells, separated
    // by "\n".
    std::string draw(const Image& picture, const PicturePlacement& placement);

  private:
    struct Chafa;
    bool truecolour_;
    std::unique_ptr<Chafa> chafa_;
    PicturePlacement made_for_{};
    Image scaled_;
};

}  // namespace pc::host::term
