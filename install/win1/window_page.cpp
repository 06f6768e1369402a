// Paging through a list of lines in a window, with the position on a scroll bar.
#include <algorithm>

#include "console/console.h"
#include "win1/win1.h"
#include "win1/window_limits.h"

namespace win1 {

using namespace detail;

namespace {

int count_lines(LineList lines) {
    int n = 0;
    while (lines[n][0] != '\0') ++n;
    return n;
}

// The first line shown after the key with `scan`; the last position, n - h + 1, shows the last
// h - 1 lines above a blank row.
int next_first(uint8_t scan, int first, int n, int h) {
    const int last = std::max(n - h + 1, 0);
    switch (scan) {
        case scan::kHome:
            return 0;
        case scan::kUp:
            return std::max(first - 1, 0);
        case scan::kPgUp:
            return std::max(first - h, 0);
        case scan::kEnd:
            return last;
        case scan::kDown:
            return first + 1 + h > n ? last : first + 1;
        case scan::kPgDn: {
            const int next = first + h;
            if (next > n) return last;
            return next + h > n ? n - h + 1 : next;
        }
        default:
            return first;
    }
}

}  // namespace

int16_t _window_page(TextWindow& w, LineList lines, int16_t fore, int16_t bright, int16_t back,
                     int16_t blink) {
    const int n = count_lines(lines);
    const int h = w.bottom - w.top + 1;
    int first = 0;
    for (;;) {
        _window_fixed(w, lines + first, fore, bright, back, blink);
        // The position is passed in single precision; an empty list shows the thumb at the top.
        const float fraction = n > 0 ? static_cast<float>(static_cast<double>(first) / n) : 0.0f;
        _window_bar(w, fraction);
        const int key = console::bioskey(0);
        const uint8_t ch = key_char(key);
        if (ch == kEnter || ch == kEsc) return ch;
        first = next_first(key_scan(key), first, n, h);
    }
}

}  // namespace win1
