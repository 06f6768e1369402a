// The text screen as a person reads it, for a screen reader beside the picture: a line a row,
// the glyphs as Unicode, without the blanks at a row's end, and where the cursor shows. Shades,
// frames and blocks (code page 437's 176 to 223) read as blanks: a reader would name each of a
// desktop's 2000 shaded cells, and the words inside a frame are what a person wants.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/machine.h"
#include "hw/video_modes.h"

namespace pc::host {

using ScreenLines = std::array<std::string, kTextRows>;

// `cells`: character and attribute bytes, kTextColumns by kTextRows (shorter: the rest blank).
ScreenLines screen_reader_lines(std::span<const uint8_t> cells);

// The row the text cursor shows on, if it shows (its shape may switch it off).
std::optional<int> cursor_row(const VideoState& v);

}  // namespace pc::host
