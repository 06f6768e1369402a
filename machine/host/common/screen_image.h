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

inline constexpr size_t kGraphicsWidth = 640, kGraphicsHeight = 350;
inline constexpr size_t kCellWidth = 9;  // eight dots of the glyph and a gap column

Image graphics_image(Machine& m);
// Rows [top, bottom) of a graphics picture made anew in `image`, which is kGraphicsWidth by
// kGraphicsHeight: a window redraws only the rows that changed.
void graphics_rows(Machine& m, Image& image, size_t top, size_t bottom);
Image text_image(const Machine& m, const ConsoleFont& font, BlinkPhase phase = {});
// Whichever of the two the current video mode shows.
Image screen_image(Machine& m, const ConsoleFont& font, BlinkPhase phase = {});

}  // namespace pc::host
