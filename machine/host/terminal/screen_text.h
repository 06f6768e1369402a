// The text screen as lines for the user's scrollback when the program has ended: the rows from
// the first to the last that are not blank, without trailing blanks or colours. A row wider than
// the terminal is broken into lines of `width` characters, so that nothing depends on how the
// terminal wraps. `unicode`: the glyphs as UTF-8, else as plain ASCII (see plain_glyphs.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "hw/video_modes.h"

namespace pc::host::term {

std::string screen_text(std::span<const uint8_t> cells, size_t width = kTextColumns,
                        bool unicode = true);

}  // namespace pc::host::term
