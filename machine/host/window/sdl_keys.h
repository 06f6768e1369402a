// Host keys to the PC keyboard: an SDL scancode becomes the scan-code set 1 bytes that the
// keyboard controller would send, grey keys with their E0h prefix.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <vector>

namespace pc::host {

// The bytes for a key going down (`down`) or up; empty for keys a PC keyboard does not have.
std::vector<uint8_t> set1_codes(SDL_Scancode key, bool down);

}  // namespace pc::host
