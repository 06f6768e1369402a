// Host keys to the PC keyboard: an SDL scancode becomes the scan-code set 1 bytes that the
// keyboard controller would send, grey keys with their E0h prefix.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "hw/scancodes.h"

namespace pc::host {

// The PC key of a host key; none for keys a PC keyboard does not have, and for Print Screen and
// Pause, which send sequences of their own.
std::optional<ScanKey> sdl_scan_key(SDL_Scancode key);
// The bytes for a key going down (`down`) or up; empty for keys a PC keyboard does not have.
std::vector<uint8_t> set1_codes(SDL_Scancode key, bool down);

}  // namespace pc::host
