// What a host's typing needs of the BIOS: the word of a key whose character the host's own layout
// gave (hw/keyboard_controller.h), and whether the key buffer can take another word, so that
// keys that come faster than the program reads wait rather than overflow it.
#pragma once

#include <cstdint>
#include <optional>

#include "bios/board.h"
#include "hw/keyboard_controller.h"

namespace pc::bios {

// The word for make code `code` going down. The character typed comes with the key's scan code;
// a key that typed nothing gives no word. Nothing said, and for the keys that type the same
// on every layout (the keypad, the grey keys), the US table decides (keyboard.h `translate`).
std::optional<uint16_t> typed_key_word(uint8_t code, bool extended, uint8_t shift_flags,
                                       TypedChar typed);

// Whether the 15 words of the BIOS key buffer are taken.
bool key_buffer_full(Board& m);

}  // namespace pc::bios
