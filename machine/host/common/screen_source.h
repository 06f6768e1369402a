// What the picture of the screen is made of (mode, palette, planes or cells, cursor, blink
// phase): far cheaper to take and compare than the picture, so a front-end builds a picture only
// when this changed.
#pragma once

#include <cstdint>
#include <vector>

#include "common/screen_image.h"
#include "core/machine.h"

namespace pc::host {

void screen_source(Machine& m, BlinkPhase phase, std::vector<uint8_t>& out);

// Where the parts of a text screen lie in what screen_source gives: the palette and the mode,
// the cursor, blinking and its phase, then the cells.
struct TextSource {
    static constexpr size_t kMode = 17, kCursorX = 18, kCursorY = 19, kCursorStart = 20,
                            kCursorEnd = 21, kBlink = 22, kCharactersOn = 23, kCursorOn = 24,
                            kCells = 25;
};

}  // namespace pc::host
