// PC text attributes as terminal colours.
//
// PC colour numbers have blue in bit 0 and red in bit 2; ANSI colour numbers the other way round,
// so the two bits swap. Bit 3 of either half is "bright".
//
// Terminals with 16 or more colours get the bright colours 8-15 directly, foreground and
// background. Terminals with 8 colours (TERM=xterm, linux) have no bright background at all: a
// bright foreground is drawn bold (which such terminals show bright), and a bright background is
// shown as the dark version of the same colour, keeping the hue and losing only the brightness.
// If that would make the text the same colour as its background, the cell is drawn reversed, so
// that the text stays readable.
#pragma once

#include <cstdint>

namespace pc::host::term {

struct CellStyle {
    int fore = 7;  // ANSI colour numbers
    int back = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// PC colour 0-15 to ANSI colour 0-15.
constexpr int ansi_colour(int pc) {
    return (pc & 0x0A) | ((pc & 1) << 2) | ((pc >> 2) & 1);
}

// `blink_mode`: attribute bit 7 blinks (else it brightens the background). `colours`: how many
// colours the terminal has (ncurses' COLORS).
CellStyle style_for(uint8_t attribute, bool blink_mode, int colours);

}  // namespace pc::host::term
