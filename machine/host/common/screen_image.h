// The picture a monitor would show of the machine's screen: graphics mode 10h through the
// palette at 640x350, text mode with the console font in 9-dot cells at 720x400.
#pragma once

#include <cstddef>
#include <vector>

#include "common/console_font.h"
#include "core/machine.h"
#include "hw/ega_palette.h"

namespace pc::host {

struct Image {
    size_t width = 0, height = 0;
    std::vector<Rgb> pixels;  // rows top to bottom, tightly packed RGB
};
static_assert(sizeof(Rgb) == 3, "pixels are handed to libraries as packed RGB bytes");

// Which half of the blink cycle to show: blinking characters and the cursor are visible in the
// "on" half. A still picture uses both on.
struct BlinkPhase {
    bool characters_on = true;
    bool cursor_on = true;
};

// Blinking as a VGA does it at 70 frames a second: characters 16 frames on and 16 off, the
// cursor 8 and 8.
inline constexpr uint64_t kCharacterBlinkMs = 229, kCursorBlinkMs = 114;

// Whether anything on the screen blinks: a cursor in text mode, or a character with the blink
// bit while bit 7 means blinking.
bool screen_blinks(const Machine& m);
// The phase `ms` milliseconds after a front-end began to show the machine; a still picture
// when nothing blinks, so that the picture is not made again for nothing.
BlinkPhase blink_phase(const Machine& m, uint64_t ms);
// Milliseconds from `ms` to the next change of phase.
uint64_t ms_to_blink_change(uint64_t ms);

inline constexpr size_t kGraphicsWidth = 640, kGraphicsHeight = 350;
inline constexpr size_t kCellWidth = 9;  // eight dots of the glyph and a gap column

Image graphics_image(Machine& m);
// Rows [top, bottom) of a graphics picture made anew in `image`, which is kGraphicsWidth by
// kGraphicsHeight: a window redraws only the rows that changed.
void graphics_rows(Machine& m, Image& image, size_t top, size_t bottom);
Image text_image(const Machine& m, const ConsoleFont& font, BlinkPhase phase = {});
// Cell rows [first, last) of a text picture made anew in `image`, which is kTextColumns cells
// wide and kTextRows high in `font`: a blink redraws only the rows that blink.
void text_rows(const Machine& m, const ConsoleFont& font, BlinkPhase phase, Image& image,
               size_t first, size_t last);
// Whichever of the two the current video mode shows.
Image screen_image(Machine& m, const ConsoleFont& font, BlinkPhase phase = {});

}  // namespace pc::host
