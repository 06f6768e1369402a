// What the monitor shows for an EGA palette value: six bits rgbRGB, where bits 0-2 are blue,
// green and red at two-thirds intensity and bits 3-5 the same at one-third.
#pragma once

#include <cstdint>

namespace pc {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb ega_rgb(uint8_t value) {
    auto level = [value](unsigned strong_bit, unsigned weak_bit) {
        const unsigned units = ((value >> strong_bit) & 1u) * 2 + ((value >> weak_bit) & 1u);
        return static_cast<uint8_t>(units * 0x55);
    };
    return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

}  // namespace pc
