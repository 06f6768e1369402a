// PC text attributes as terminal colours.
//
// PC colour numbers have blue in bit 0 and red in bit 2; ANSI colour numbers the other way round,
// so the two bits swap. Bit 3 of either half is "bright".
//
// Terminals with 16 or more colours get the bright colours 8-15 directly, foreground and
// background. Terminals with 8 colours (TERM=xterm, linux) have no bright background at all: a
// bright foreground is drawn bold (which such terminals show bright). A bright background under
// dark text is drawn reversed and bold, so that the terminal brightens the colour that ends up
// behind the text: the cell keeps its brightness, and a shadow still differs from what it
// darkens. Under bright text a bright background loses its brightness, keeping its hue.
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
