// A picture read back from an X server through xwd, in 8-bit RGB.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::test {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct Capture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;  // rows top to bottom
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    bool all_black() const {
        return std::all_of(pixels.begin(), pixels.end(), [](Pixel p) { return p == Pixel{}; });
    }
};

// Decodes an X window dump (xwd's file format: a header of big-endian 32-bit fields, the
// window name, the colour map, then the pixels) of a 24- or 32-bit true-colour ZPixmap.
std::optional<Capture> parse_xwd(std::string_view bytes, std::string& error);

}  // namespace pc::test
