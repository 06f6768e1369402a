// Moving an open window, and its frame, with the arrow keys.
#include "console/console.h"
#include "win1/win1.h"
#include "win1/window_limits.h"

namespace win1 {

using namespace detail;

// Each accepted arrow key closes the window, shifts it one cell and opens it again. Returns 13 for
// Enter or 27 for Esc, with the window left open at its last place.
int16_t _window_move(TextWindow& w, int16_t shadow, WindowFrame* frame) {
    const WindowLimits limits = window_limits(frame != nullptr);
    for (;;) {
        if (frame != nullptr) _frame_mapping(*frame);
        const int key = console::bioskey(0);
        const uint8_t ch = key_char(key);
        if (ch == kEnter || ch == kEsc) return ch;
        if (ch != 0) continue;

        int dx = 0;
        int dy = 0;
        switch (key_scan(key)) {
            case scan::kUp:
                // With a frame the least top is 2, so the frame's own top row can still reach row
                // 1.
                dy = w.top > limits.least_left_top ? -1 : 0;
                break;
            case scan::kDown:
                dy = w.bottom < limits.most_bottom ? 1 : 0;
                break;
            case scan::kLeft:
                dx = w.left > limits.least_left_top ? -1 : 0;
                break;
            case scan::kRight:
                dx = w.right < limits.most_right ? 1 : 0;
                break;
            default:
                break;
        }
        // At a limit nothing moves, so the close and reopen are skipped.
        if (dx == 0 && dy == 0) continue;

        // Closing puts the screen under the window back and keeps its contents for the reopen.
        _window_close(w, 1);
        auto shift = [dx, dy](int16_t& left, int16_t& top, int16_t& right, int16_t& bottom) {
            left = static_cast<int16_t>(left + dx);
            right = static_cast<int16_t>(right + dx);
            top = static_cast<int16_t>(top + dy);
            bottom = static_cast<int16_t>(bottom + dy);
        };
        // Opposite edges shift by the same amount, so the size is unchanged and the saved contents
        // still fit.
        shift(w.left, w.top, w.right, w.bottom);
        if (frame != nullptr) shift(frame->left, frame->top, frame->right, frame->bottom);
        _window_open(w, 1);
        // The shadow comes after the open, which has by then saved the clean screen at the new
        // place.
        if (shadow == 1) _window_shadow(w, frame != nullptr ? 1 : 0);
    }
}

}  // namespace win1
