// Direct output into the colour text buffer, the cursor shape and the meaning of bit 7.
#include <cstdarg>
#include <cstdio>
#include <span>

#include "console/console.h"
#include "win1/win1.h"

namespace win1 {

namespace {

// The cell index of (x, y); runs past column 80 go on in the next row.
int cell_index(int x, int y) {
    return (y - 1) * console::kColumns + (x - 1);
}

void put(std::span<uint8_t> cells, int index, uint8_t ch, uint8_t attribute) {
    if (index < 0 || index >= console::kCells) return;  // off the screen: not written
    cells[static_cast<size_t>(index) * 2] = ch;
    cells[static_cast<size_t>(index) * 2 + 1] = attribute;
}

}  // namespace

uint8_t attribute_byte(int16_t fore, int16_t bright, int16_t back, int16_t blink) {
    const auto sum = static_cast<uint16_t>(fore + 8 * bright + 16 * back + 128 * blink);
    return static_cast<uint8_t>(sum);
}

void _cpoke(int16_t ch, int16_t x, int16_t y, int16_t fore, int16_t bright, int16_t back,
            int16_t blink) {
    put(console::text_buffer(), cell_index(x, y), static_cast<uint8_t>(ch),
        attribute_byte(fore, bright, back, blink));
}

void _spoke(const char* text, int16_t x, int16_t y, int16_t fore, int16_t bright, int16_t back,
            int16_t blink) {
    const uint8_t attribute = attribute_byte(fore, bright, back, blink);
    const int start = cell_index(x, y);
    const auto cells = console::text_buffer();  // found once for the whole text
    for (int k = 0; text[k] != '\0'; ++k) {
        put(cells, start + k, static_cast<uint8_t>(text[k]), attribute);
    }
}

void wprintf(int16_t x, int16_t y, int16_t fore, int16_t bright, int16_t back, int16_t blink,
             const char* format, ...) {
    char line[kWprintfBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);  // cuts at 119 characters and the NUL
    va_end(args);
    _spoke(line, x, y, fore, bright, back, blink);
}

void _cursor(int16_t start, int16_t end) {
    console::set_cursor_shape(static_cast<uint8_t>(start), static_cast<uint8_t>(end));
}

void CursorOff() {
    _cursor(15, 0);
}

void _background_attrib(int16_t mode) {
    console::set_blink(static_cast<uint8_t>(mode));
}

}  // namespace win1
