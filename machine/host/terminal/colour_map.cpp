#include "terminal/colour_map.h"

namespace pc::host::term {

CellStyle style_for(uint8_t attribute, bool blink_mode, int colours) {
    const int fore = attribute & 0x0F;
    int back = (attribute >> 4) & 0x0F;
    CellStyle style;
    if (blink_mode) {
        style.blink = (back & 8) != 0;
        back &= 7;
    }
    if (colours >= 16) {
        style.fore = ansi_colour(fore);
        style.back = ansi_colour(back);
        return style;
    }
    style.fore = ansi_colour(fore & 7);
    style.back = ansi_colour(back & 7);
    style.bold = (fore & 8) != 0;
    // Bright grey on grey would vanish once the background loses its brightness.
    style.reverse = back >= 8 && (fore & 7) == (back & 7) && fore != back;
    if (style.reverse) {
        style.fore = ansi_colour(back & 7);
        style.back = 0;
    }
    return style;
}

}  // namespace pc::host::term
