// pcdemo's graphics screen: EGA mode 10h with its own keyboard and timer handlers. A cell per
// scan code lights up while its key is down, a legend above the cells says so, a counter shows
// the timer ticks, and a hint in the corner says that Esc goes back: it puts the handlers back
// and returns to text mode 03h.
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
    // "ESC BACK" in the counter's dots and colour, in the top right corner, as far from the
    // right edge as the counter is from the left one.
    static constexpr int kHintX = 508, kHintY = 8;
    static constexpr int kHintRight = kHintX + 7 * 16 + 12;  // its last column of dots, plus one
    // The legend between the counter and the hint, in smaller dots: a swatch of each colour a
    // cell takes with what it means, and a line on what the cells are.
    static constexpr int kLegendY = 8, kLegendLineStep = 12;
    static constexpr int kSwatchWidth = 16, kSwatchHeight = 10;
    static constexpr int kUpSwatchX = 136, kDownSwatchX = 256;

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
