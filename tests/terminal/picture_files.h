// Pictures as the terminal tests get them out of a terminal's output: the pixel payload of
// kitty's graphics protocol, and the sixel images. (PNG files are read by support/png.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/png.h"

namespace pc::test {

// The first complete image that a kitty graphics transmission (a=T) in `output` carries, from
// position `from` (raw pixels, f=24 or 32, or a PNG file, f=100); `end` is set past its last
// chunk.
std::optional<Capture> kitty_image(std::string_view output, size_t from, size_t& end);

// The sixel images (ESC P ... q ... ESC \) in `output`, as they were sent.
std::vector<std::string> sixel_images(std::string_view output);

}  // namespace pc::test
