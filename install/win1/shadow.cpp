// Drop shadows: cells right of and below a window darkened in place in the text buffer.
#include "console/console.h"
#include "win1/win1.h"

namespace win1 {

namespace {

void darken(int x, int y) {
    if (x < 1 || x > console::kColumns || y < 1 || y > console::kRows) return;
    auto cells = console::text_buffer();
    const auto at = (static_cast<size_t>(y - 1) * console::kColumns + (x - 1)) * 2 + 1;
    cells[at] = shadow_attribute(cells[at]);
}

}  // namespace

uint8_t shadow_attribute(uint8_t a) {
    if ((a & 0x80) == 0) a &= 0x8F;  // an ordinary background goes black
    a &= 0x77;                       // no bright foreground, no bit 7
    return a == 0 ? uint8_t{0x07} : a;
}

void _window_shadow(const TextWindow& w, int16_t framed) {
    if (framed != 0) {
        // The frame's rectangle (one cell around the window) moved 2 right and 1 down.
        if (w.right <= 78) {
            for (int y = w.top; y <= w.bottom + 2; ++y) {
                darken(w.right + 2, y);
                if (w.right <= 77) darken(w.right + 3, y);
            }
        }
        if (w.bottom <= 23) {
            for (int x = w.left + 1; x <= w.right + 1; ++x) darken(x, w.bottom + 2);
        }
    } else {
        if (w.right <= 79) {
            for (int y = w.top + 1; y <= w.bottom + 1; ++y) {
                darken(w.right + 1, y);
                if (w.right <= 78) darken(w.right + 2, y);
            }
        }
        if (w.bottom <= 24) {
            for (int x = w.left + 2; x <= w.right; ++x) darken(x, w.bottom + 1);
        }
    }
}

}  // namespace win1
