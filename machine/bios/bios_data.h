// Addresses in the BIOS data area (segment 0040h) that this machine keeps as a real PC does.
#pragma once

#include <cstdint>

namespace pc::bda {
inline constexpr uint32_t kShiftFlags = 0x417;
// Its bits.
inline constexpr uint8_t kRightShiftDown = 0x01, kLeftShiftDown = 0x02, kCtrlDown = 0x04,
                         kAltDown = 0x08, kNumLockOn = 0x20, kCapsLockOn = 0x40;
inline constexpr uint32_t kAltKeypadCode = 0x419;  // the number typed so far with Alt held
inline constexpr uint32_t kKeyBufferHead = 0x41A;
inline constexpr uint32_t kKeyBufferTail = 0x41C;
inline constexpr uint16_t kKeyBufferFirst = 0x1E;  // 16 words, offsets from 0040h
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
inline constexpr uint32_t kVideoMode = 0x449;
inline constexpr uint32_t kScreenColumns = 0x44A;
inline constexpr uint32_t kCursorPosition = 0x450;  // page 0: column byte, row byte
inline constexpr uint32_t kCursorShape = 0x460;     // end line byte, start line byte
inline constexpr uint32_t kTickCount = 0x46C;       // 32 bits
inline constexpr uint32_t kMidnightFlag = 0x470;
inline constexpr uint32_t kKeyboardFlags3 = 0x496;  // bit 1: last code was E0h
}  // namespace pc::bda
