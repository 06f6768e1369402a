// Pictures as the tests get them back: PNG files (the headless dumps, libsixel's decoding) and
// the pixel payload of kitty's graphics protocol.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::test {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, three bytes a pixel
    const uint8_t* at(int x, int y) const {
        return rgb.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
};

std::optional<RgbPicture> read_png(const std::string& path);

// The first complete image that a kitty graphics transmission (a=T) in `output` carries, from
// position `from` (raw pixels, f=24 or 32, or a PNG file, f=100); `end` is set past its last
// chunk.
std::optional<RgbPicture> kitty_image(std::string_view output, size_t from, size_t& end);

// The sixel images (ESC P ... q ... ESC \) in `output`, as they were sent.
std::vector<std::string> sixel_images(std::string_view output);

}  // namespace pc::test
