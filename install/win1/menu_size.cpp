// Resizing a menu's window from the keyboard, the menu redrawn at each size.
#include "console/console.h"
#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1 {

using namespace detail;

int16_t _menu_size(TextWindow& w, int16_t shadow, const Menu& m, WindowFrame* frame) {
    // Room is kept for a one-cell frame below and right of the window, frame or not.
    constexpr int kMostBottom = 24;
    constexpr int kMostRight = 79;
    const auto width = static_cast<unsigned>(column_width(m));
    for (;;) {
        _menu_mapping(w, m);
        if (frame != nullptr) _frame_mapping(*frame);
        const int key = console::bioskey(0);
        const uint8_t ch = key_char(key);
        if (ch == kEnter || ch == kEsc) return ch;
        if (ch != 0) continue;

        int d_right = 0;
        int d_bottom = 0;
        switch (key_scan(key)) {
            case scan::kUp:
                d_bottom = w.bottom > w.top ? -1 : 0;
                break;
            case scan::kDown:
                d_bottom = w.bottom < kMostBottom ? 1 : 0;
                break;
            case scan::kLeft:
                d_right = static_cast<unsigned>(w.right - w.left + 1) > width ? -1 : 0;
                break;
            case scan::kRight:
                d_right = w.right < kMostRight ? 1 : 0;
                break;
            default:
                break;
        }
        if (d_right == 0 && d_bottom == 0) continue;

        reopen_resized(w, frame, d_right, d_bottom);
        // Always the shadow of a framed window.
        if (shadow == 1) _window_shadow(w, 1);
    }
}

}  // namespace win1
