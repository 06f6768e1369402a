// Pixels of the 640 x 350 sixteen-colour screen from its four bit planes: a .bin screen dump
// (the planes one after another) or the planes of a running machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc::test {

inline constexpr int kPlaneWidth = 640;
inline constexpr int kPlaneHeight = 350;
inline constexpr size_t kPlaneBytes = 28000;  // one plane: 80 bytes a row, 350 rows

// The colour number (0-15) of pixel (x, y): bit p from plane p.
inline uint8_t plane_pixel(const std::array<std::span<const uint8_t>, 4>& planes, int x, int y) {
    const auto at = static_cast<size_t>(y * 80 + x / 8);
    const int bit = 7 - x % 8;
    uint8_t colour = 0;
    for (size_t p = 0; p < 4; ++p) {
        colour = static_cast<uint8_t>(colour | ((planes[p][at] >> bit) & 1) << p);
    }
    return colour;
}

// The same from a .bin dump of 4 x kPlaneBytes bytes (any byte type).
template <typename Byte>
uint8_t dump_pixel(std::span<const Byte> dump, int x, int y) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(dump.data());
    return plane_pixel({std::span(bytes, kPlaneBytes), std::span(bytes + kPlaneBytes, kPlaneBytes),
                        std::span(bytes + 2 * kPlaneBytes, kPlaneBytes),
                        std::span(bytes + 3 * kPlaneBytes, kPlaneBytes)},
                       x, y);
}

}  // namespace pc::test
