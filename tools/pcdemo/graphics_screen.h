// pcdemo's graphics screen: EGA mode 10h with its own keyboard and timer handlers. A cell per
// scan code lights up while its key is down, a counter shows the timer ticks, and a hint in the
// corner says that Esc goes back: it puts the handlers back and returns to text mode 03h.
#pragma once

#include "core/machine.h"

namespace demo {

// Where the screen's parts lie on the 640x350 screen; the tests read the planes there.
struct GraphicsLayout {
    static constexpr int kGridColumns = 16, kGridRows = 8;  // scan codes 00h-7Fh
    static constexpr int kCellWidth = 40, kCellHeight = 36;
    static constexpr int kGridTop = 56;
    static constexpr int kCellInset = 2;  // the lit rectangle leaves a gap around it
    static constexpr uint8_t kBackground = 0, kKeyUp = 8, kKeyDown = 10;  // dark grey, green
    static constexpr uint8_t kCounter = 15, kBar = 14;                    // white, yellow
    // "ESC BACK" in the counter's dots and colour, in the top right corner.
    static constexpr int kHintX = 512, kHintY = 8;

    // The centre of the rectangle of scan code `code`.
    static constexpr int cell_centre_x(int code) {
        return code % kGridColumns * kCellWidth + kCellWidth / 2;
    }
    static constexpr int cell_centre_y(int code) {
        return kGridTop + code / kGridColumns * kCellHeight + kCellHeight / 2;
    }
};

void run_graphics_screen(pc::Machine& m);

}  // namespace demo
