// The picture a front-end shows, kept up to the machine's screen: made again only when what it
// is made of changed, and then only in the rows that changed, so that a front-end scales and
// sends no more than those (a screen that counts timer ticks changes a few rows a frame).
#pragma once

#include "common/console_font.h"
#include "common/row_band.h"
#include "common/screen_change.h"
#include "common/screen_image.h"
#include "core/machine.h"

namespace pc::host {

class ShownPicture {
  public:
    // Brings the picture up to the screen in `phase`; the rows of pixels that changed, none
    // when the screen is as shown.
    RowBand update(Machine& m, const ConsoleFont& font, BlinkPhase phase);
    const Image& image() const { return shown_; }

  private:
    Image shown_;  // unscaled
    ScreenChange change_;
};

}  // namespace pc::host
