// The edges that the move and size loops keep a window within: a window with a frame keeps the
// frame on the screen too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "win1/win1.h"

namespace win1::detail {

struct WindowLimits {
    int16_t least_left_top;  // smallest left and top when moving
    int16_t most_right;
    int16_t most_bottom;
    int16_t shrink_above;  // a shrinking step needs right - left (or bottom - top) above this
};

constexpr WindowLimits window_limits(bool framed) {
    return framed ? WindowLimits{2, 79, 24, 2} : WindowLimits{1, 80, 25, 1};
}

// How far a size loop lets the bottom and right edges go: out to the most right and bottom of
// the window limits, and in while bottom - top (right - left) stays above the least span.
struct SizeLimits {
    int16_t most_right;
    int16_t most_bottom;
    int least_row_span;
    int least_column_span;
};

// The size loop of windows and menus: `draw` shows the window (and the frame is drawn over it);
// the arrow keys move its bottom and right edges one cell within `limits`, the window closing
// and reopening blank at its new size (its saved contents no longer fit), with `shadow` drawn
// when given; Enter or Esc ends the loop and is returned.
int16_t size_loop(TextWindow& w, WindowFrame* frame, const SizeLimits& limits,
                  std::optional<int16_t> shadow, const std::function<void()>& draw);

// BIOS key words split into the character (0 for cursor and editing keys) and the scan code.
constexpr uint8_t key_char(int key) {
    return static_cast<uint8_t>(key & 0xFF);
}
constexpr uint8_t key_scan(int key) {
    return static_cast<uint8_t>((key >> 8) & 0xFF);
}

namespace scan {
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPgUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPgDn = 0x51;
}  // namespace scan

inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;

}  // namespace win1::detail
