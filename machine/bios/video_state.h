// What the BIOS video service keeps of the display: the mode, the cursor, blinking and the
// palette registers as last set.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct VideoState {
    uint8_t mode = 0x03;
    uint8_t cursor_x = 0, cursor_y = 0;        // 0-based
    uint8_t cursor_start = 6, cursor_end = 7;  // scan lines; start > end hides it
    bool blink = true;                         // attribute bit 7 blinks (else bright back)
    std::array<uint8_t, 17> palette{};         // 16 registers and the border
};

}  // namespace pc
