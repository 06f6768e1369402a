// A list of text lines drawn into a window, one a row from its top.
#include "win1/win1.h"

namespace win1 {

void _window_fixed(const TextWindow& w, LineList lines, int16_t fore, int16_t bright, int16_t back,
                   int16_t blink) {
    int row = w.top;
    for (; row <= w.bottom && lines[0][0] != '\0'; ++row, ++lines) {
        const char* line = lines[0];
        // Cells past a short line's end keep what they showed.
        for (int x = w.left; x <= w.right && *line != '\0' && *line != '\n'; ++x, ++line) {
            _cpoke(static_cast<unsigned char>(*line), static_cast<int16_t>(x),
                   static_cast<int16_t>(row), fore, bright, back, blink);
        }
    }
    for (; row <= w.bottom; ++row) {
        for (int x = w.left; x <= w.right; ++x) {
            _cpoke(' ', static_cast<int16_t>(x), static_cast<int16_t>(row), fore, bright, back,
                   blink);
        }
    }
}

}  // namespace win1
