// Code page 437 glyphs for terminals whose locale cannot show them (LC_ALL=C, LANG=C, or any
// locale that is not UTF-8): the terminal's own line-drawing set where it has the shape (the
// letter that names it in terminfo's acsc, as ncurses' ACS_ values do), plain ASCII otherwise.
// Double lines become single ones, shades a rising scale of ASCII marks, accented letters
// their base letter, so that frames keep their borders and patterns stay patterns.
#pragma once

#include <cstdint>

namespace pc::host::term {

struct PlainGlyph {
    char line_drawing;  // acsc letter of the terminal's line-drawing shape; 0 if there is none
    char ascii;         // what shows without line drawing (and in plain text)
};

PlainGlyph plain_glyph(uint8_t code);

}  // namespace pc::host::term
