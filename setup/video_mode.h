// The video modes of the run: EGA 640x350 in 16 colours with setup's palette for the options
// screen, 80x25 colour text at the end.
#pragma once

#include "setup_state.h"

namespace setup {

inline constexpr uint8_t kGraphicsMode = 0x10;
inline constexpr uint8_t kTextMode = 0x03;

// Mode 10h through the BIOS, then all palette registers and the border from palette_table.
void enter_graphics(pc::Machine& m, const SetupState& s);
// Mode 03h through the BIOS (which also restores the default palette and clears the screen).
void enter_text(pc::Machine& m);

}  // namespace setup
