// Whether, and where, the machine's screen changed since a front-end last showed it: the one
// decision every front-end makes before it draws. What the screen is made of (mode, palette,
// planes or cells, cursor, blink phase) is far cheaper to take and compare than any picture of it.
#pragma once

#include <cstdint>
#include <vector>

#include "common/row_band.h"
#include "common/screen_image.h"
#include "core/machine.h"

namespace pc::host {

class ScreenChange {
  public:
    // Takes the screen in blink `phase` and compares it with what was last shown: the rows (text
    // rows, or the lines of graphics mode) that look different; none when it is as shown; all of
    // them when nothing was shown yet or the mode, the palette or what bit 7 means differs.
    RowBand look(Machine& m, BlinkPhase phase);
    // What the last `look` took is now on the host's screen.
    void shown();
    // Nothing is taken as shown: the next look finds every row changed.
    void forget() { shown_.clear(); }

  private:
    RowBand changed_text_rows() const;
    RowBand changed_graphics_rows() const;

    std::vector<uint8_t> shown_, taken_;
};

}  // namespace pc::host
