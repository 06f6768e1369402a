// The BIOS keyboard: the interrupt 9 service that turns scan codes into (scan << 8 | ASCII)
// words in the 16-word buffer of the BIOS data area, and the reads of interrupt 16h.
#pragma once

#include <cstdint>
#include <optional>

#include "bios/board.h"

namespace pc {
namespace bios {

// Interrupt 9: one scan code from port 60h, acknowledged, translated, end of interrupt.
void keyboard_interrupt(Board& m);

// The BIOS word for a make code under the shift state, or nothing for keys that give no word
// (shift keys themselves, Alt with keys that have no Alt code). `extended` is the E0h prefix.
std::optional<uint16_t> translate(uint8_t code, bool extended, uint8_t shift_flags);

// The buffer in the BIOS data area.
bool key_available(Board& m);
std::optional<uint16_t> peek_key(Board& m);
std::optional<uint16_t> pop_key(Board& m);
bool push_key(Board& m, uint16_t word);  // false when the buffer is full

}  // namespace bios
}  // namespace pc
