// The BIOS keyboard: the interrupt 9 service that turns scan codes into (scan << 8 | ASCII)
// words in the 16-word buffer of the BIOS data area, and the reads of interrupt 16h.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Machine;

namespace bios {

// Interrupt 9: one scan code from port 60h, acknowledged, translated, end of interrupt.
void keyboard_interrupt(Machine& m);

// The BIOS word for a make code under the shift state, or nothing for keys that give no word
// (shift keys themselves, Alt with keys that have no Alt code). `extended` is the E0h prefix.
std::optional<uint16_t> translate(uint8_t code, bool extended, uint8_t shift_flags);

// The buffer in the BIOS data area.
bool key_available(Machine& m);
std::optional<uint16_t> peek_key(Machine& m);
std::optional<uint16_t> pop_key(Machine& m);
bool push_key(Machine& m, uint16_t word);  // false when the buffer is full

}  // namespace bios
}  // namespace pc
