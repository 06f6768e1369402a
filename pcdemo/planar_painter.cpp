#include "planar_painter.h"

#include <algorithm>

namespace demo {

namespace {

constexpr uint16_t kSequencerIndex = 0x3C4, kGraphicsIndex = 0x3CE;
constexpr uint8_t kMapMask = 2;                                     // sequencer
constexpr uint8_t kEnableSetReset = 1, kDataRotate = 3, kMode = 5;  // graphics controller
constexpr uint8_t kBitMask = 8;
constexpr uint8_t kAllPlanes = 0x0F;
constexpr uint32_t kVideoBase = 0xA0000;
constexpr int kBytesPerLine = kScreenWidth / 8;

// The bits of a byte (leftmost pixel in bit 7) that lie within pixels [first, last] of it.
constexpr uint8_t pixel_bits(int first, int last) {
    return static_cast<uint8_t>((0xFF >> first) & (0xFF << (7 - last)));
}

}  // namespace

PlanarPainter::PlanarPainter(pc::Machine& m) : m_(m) {
    m_.out16(kGraphicsIndex, kMode);  // write mode 0, read mode 0
    m_.out16(kGraphicsIndex, kEnableSetReset);
    m_.out16(kGraphicsIndex, kDataRotate);  // no rotation, data replaces
}

PlanarPainter::~PlanarPainter() {
    set_map_mask(kAllPlanes);
    set_bit_mask(0xFF);
}

void PlanarPainter::set_bit_mask(uint8_t mask) {
    m_.out16(kGraphicsIndex, static_cast<uint16_t>(mask << 8 | kBitMask));
}

void PlanarPainter::set_map_mask(uint8_t planes) {
    m_.out16(kSequencerIndex, static_cast<uint16_t>(planes << 8 | kMapMask));
}

void PlanarPainter::fill(int x, int y, int width, int height, uint8_t colour) {
    const int left = std::max(x, 0), right = std::min(x + width, kScreenWidth) - 1;
    const int top = std::max(y, 0), bottom = std::min(y + height, kScreenHeight) - 1;
    if (left > right || top > bottom) return;
    const auto set_planes = static_cast<uint8_t>(colour & kAllPlanes);
    const auto clear_planes = static_cast<uint8_t>(~colour & kAllPlanes);
    for (int column = left / 8; column <= right / 8; ++column) {
        const int first = std::max(left - column * 8, 0), last = std::min(right - column * 8, 7);
        set_bit_mask(pixel_bits(first, last));
        for (int line = top; line <= bottom; ++line) {
            const auto address = static_cast<uint32_t>(kVideoBase + line * kBytesPerLine + column);
            // The read loads the latches: the bits outside the mask are written back from them.
            static_cast<void>(m_.memory().read8(address));
            set_map_mask(set_planes);
            m_.memory().write8(address, 0xFF);
            set_map_mask(clear_planes);
            m_.memory().write8(address, 0x00);
        }
    }
}

}  // namespace demo
