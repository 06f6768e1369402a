// The PC cursor's shape (start and end scan line of an 8-line cell) as a terminal cursor.
//
// Start above end, or bit 5 of the start register set, hides the cursor. A cursor that starts in
// the lower half of the cell (the BIOS default 6-7, or 7-7) is an underline; one that starts
// higher (0-7, half blocks 4-7) is a block.
//
// Terminals that know DECSCUSR (`CSI n SP q`, terminfo's Ss) get the shape exactly; the PC
// cursor blinks, so the blinking variants are used. Others only have curs_set: 1 is the normal
// cursor, 2 the "very visible" one, which is the nearest thing to a block that they offer.
#pragma once

#include <cstdint>

namespace pc::host::term {

enum class CursorShape { hidden, underline, block };

CursorShape cursor_shape(uint8_t start, uint8_t end);
// DECSCUSR parameter: 1 blinking block, 3 blinking underline (0 for hidden: not sent).
int decscusr_parameter(CursorShape shape);
// curs_set visibility: 0 hidden, 1 normal, 2 very visible.
int curs_set_level(CursorShape shape);

}  // namespace pc::host::term
