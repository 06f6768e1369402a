// Drawing labels of SETUP.15 straight into EGA video memory: each 16 x 15 tile in one colour with
// a one-pixel colour-0 outline (up, down, left and right of the ink, within the tile's columns).
// Pixels outside the outline keep what the screen had, so a label can be redrawn over itself.
#pragma once

#include <cstdint>

#include "setup_state.h"

namespace setup {

inline constexpr uint16_t kVideoSegment = 0xA000;
inline constexpr int kBytesPerLine = 80;
inline constexpr int kPlaneBytes = kBytesPerLine * 350;

// Draws the tiles of `label` side by side from `offset` (80 x y + x / 8 of the top-left ink).
// Only tiles that lie wholly within the 8000 bytes read are drawn.
void draw_label(pc::Machine& m, const SetupState& s, uint16_t label, uint8_t colour,
                uint16_t offset);
// Draws the tile at file offset `tile` in `colour` (bits 0-3). Scan lines of its frame that fall
// outside the planes (an offset below 80, or past the last line) are left out.
void draw_tile(pc::Machine& m, const SetupState& s, uint16_t tile, uint8_t colour, int offset);

}  // namespace setup
