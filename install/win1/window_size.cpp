// Resizing an open window from the keyboard: its bottom and right edges move, the top-left
// corner stays, and the window comes back blank with its lines drawn again.
#include "console/console.h"
#include "win1/win1.h"
#include "win1/window_limits.h"

namespace win1 {

using namespace detail;

namespace {

// One size step: the window is closed (the screen under it comes back), its right and bottom
// edges, and the frame's, move by the given amounts, and it reopens blank.
void reopen_resized(TextWindow& w, WindowFrame* frame, int d_right, int d_bottom) {
    _window_close(w, 1);
    w.right = static_cast<int16_t>(w.right + d_right);
    w.bottom = static_cast<int16_t>(w.bottom + d_bottom);
    if (frame != nullptr) {
        frame->right = static_cast<int16_t>(frame->right + d_right);
        frame->bottom = static_cast<int16_t>(frame->bottom + d_bottom);
    }
    _window_open(w, 0);
}

}  // namespace

int16_t detail::size_loop(TextWindow& w, WindowFrame* frame, const SizeLimits& limits,
                          std::optional<int16_t> shadow, const std::function<void()>& draw) {
    for (;;) {
        draw();
        if (frame != nullptr) _frame_mapping(*frame);
        const int key = console::bioskey(0);
        const uint8_t ch = key_char(key);
        if (ch == kEnter || ch == kEsc) return ch;
        if (ch != 0) continue;

        int d_right = 0;
        int d_bottom = 0;
        switch (key_scan(key)) {
            case scan::kUp:
                d_bottom = w.bottom - w.top > limits.least_row_span ? -1 : 0;
                break;
            case scan::kDown:
                d_bottom = w.bottom < limits.most_bottom ? 1 : 0;
                break;
            case scan::kLeft:
                d_right = w.right - w.left > limits.least_column_span ? -1 : 0;
                break;
            case scan::kRight:
                d_right = w.right < limits.most_right ? 1 : 0;
                break;
            default:
                break;
        }
        if (d_right == 0 && d_bottom == 0) continue;

        reopen_resized(w, frame, d_right, d_bottom);
        if (shadow) _window_shadow(w, *shadow);
    }
}

int16_t _window_size(TextWindow& w, int16_t shadow, WindowFrame* frame, LineList lines,
                     int16_t fore, int16_t bright, int16_t back, int16_t blink) {
    const WindowLimits limits = window_limits(frame != nullptr);
    const SizeLimits size{limits.most_right, limits.most_bottom, limits.shrink_above,
                          limits.shrink_above};
    std::optional<int16_t> shadow_type;
    if (shadow == 1) shadow_type = frame != nullptr ? 1 : 0;
    return size_loop(w, frame, size, shadow_type,
                     [&] { _window_fixed(w, lines, fore, bright, back, blink); });
}

}  // namespace win1
