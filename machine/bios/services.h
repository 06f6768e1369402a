// BIOS services of the machine: video (interrupt 10h), keyboard (16h) and the timer tick (8).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "bios/board.h"
#include "hw/regs.h"

namespace pc::bios {

void video_service(Board& m, Regs& regs);
void keyboard_service(Board& m, Regs& regs);
void timer_interrupt(Board& m);
// What the timer interrupt does to the BIOS's count for `ticks` ticks at once: the count of the
// day in its data area, and the midnight flag when a day ends. For ticks that passed while no
// program code would have run on them.
void count_ticks(Board& m, uint64_t ticks);

// Set a video mode: 03h (80x25 colour text) or 10h (640x350, 16 colours). Clears the screen,
// homes the cursor and loads the default palette.
void set_mode(Board& m, uint8_t mode);
// Write a character at the cursor as a terminal would: CR, LF, BS, BEL, wrap and scroll. Without
// `attribute` this is the BIOS service: the character alone, in text mode only, and a new row
// blank in 07h. With it, the C runtime's direct console writes: the cell and the new row take
// `attribute`.
void teletype(Board& m, uint8_t ch, std::optional<uint8_t> attribute = std::nullopt);
void set_cursor(Board& m, uint8_t x, uint8_t y);  // 0-based
// The text screen one row up, the new last row blank in `attribute`.
void scroll_up(Board& m, uint8_t attribute);
void set_cursor_shape(Board& m, uint8_t start, uint8_t end);
// The 16 EGA palette registers and the border as the BIOS loads them at a mode set.
const std::array<uint8_t, 17>& default_palette();

}  // namespace pc::bios
