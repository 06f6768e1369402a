#include "terminal/colour_map.h"

#include <utility>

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
    // A bright background under dark text: drawn reversed, the background colour as a bold
    // foreground, which these terminals show bright and then swap behind the text. Without
    // this, black on bright white (a desktop) and black on grey (its shadow) look the same.
    if (back >= 8 && !style.bold) {
        style.reverse = true;
        style.bold = true;
        std::swap(style.fore, style.back);
    }
    return style;
}

}  // namespace pc::host::term
