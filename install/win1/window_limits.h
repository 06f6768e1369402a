// The edges that the move and size loops keep a window within: a window with a frame keeps the
// frame on the screen too.
#pragma once

#include <cstdint>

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

// One size step of the size loops: the window is closed (the screen under it comes back), its
// right and bottom edges, and the frame's, move by the given amounts, and it reopens blank,
// since its saved contents no longer fit.
void reopen_resized(TextWindow& w, WindowFrame* frame, int d_right, int d_bottom);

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
