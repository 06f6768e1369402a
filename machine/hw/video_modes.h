// The video modes the machine has: 03h, colour text of 80x25 cells, and 10h, EGA graphics at
// 640x350 in 16 colours. The mode numbers are those the BIOS takes.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint8_t kTextMode = 0x03, kGraphicsMode = 0x10;
inline constexpr int kTextColumns = 80, kTextRows = 25;

}  // namespace pc
