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

}  // namespace pc::host
