// The vertical scroll bar in a window's last column.
#include "win1/win1.h"

namespace win1 {

namespace {

constexpr uint8_t kTrack = 0xB0;  // light shade
constexpr uint8_t kUpArrow = 0x18;
constexpr uint8_t kDownArrow = 0x19;
constexpr uint8_t kRightArrow = 0x1A;         // the whole bar of a one-row window
constexpr CellColor kTrackColor{7, 0, 1, 0};  // 17h
constexpr CellColor kThumbColor{7, 1, 4, 1};  // CFh
constexpr CellColor kArrowColor{0, 0, 2, 1};  // A0h

void put(uint8_t ch, int x, int y, const CellColor& c) {
    _cpoke(ch, static_cast<int16_t>(x), static_cast<int16_t>(y), c.fore, c.bright, c.back, c.blink);
}

}  // namespace

int16_t scroll_thumb_offset(int16_t height, double fraction) {
    // Truncated toward zero, in double precision.
    return static_cast<int16_t>(1 + static_cast<int>((height - 3) * fraction));
}

void _window_bar(const TextWindow& w, double fraction) {
    for (int y = w.top + 1; y <= w.bottom - 1; ++y) put(kTrack, w.right, y, kTrackColor);
    const int height = w.bottom - w.top + 1;
    if (height < 2) {
        put(kRightArrow, w.right, w.top, kArrowColor);
        return;
    }
    // In a two-row window the thumb lands on an arrow's cell and the arrow covers it.
    put(kTrack, w.right, w.top + scroll_thumb_offset(static_cast<int16_t>(height), fraction),
        kThumbColor);
    put(kUpArrow, w.right, w.top, kArrowColor);
    put(kDownArrow, w.right, w.bottom, kArrowColor);
}

}  // namespace win1
