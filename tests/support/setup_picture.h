// What the tests of setup know of its options screen: where each label is drawn, and a test
// picture that makes every label's colour readable at one pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::test {

struct LabelAt {
    int label, x, y;
};
// The title, the five row names, then the choices of rows 0, 1 and 2.
inline constexpr std::array<LabelAt, 14> kSetupLabels = {{
    {0, 240, 10},
    {10, 160, 100},
    {20, 160, 140},
    {30, 160, 180},
    {100, 160, 250},
    {101, 160, 270},
    {11, 320, 100},
    {12, 400, 100},
    {21, 320, 140},
    {22, 352, 140},
    {23, 384, 140},
    {24, 416, 140},
    {31, 320, 180},
    {32, 400, 180},
}};

// The pixel of a label drawn at (x, y) that shows its colour in the test picture.
inline constexpr int kLabelInkDx = 5, kLabelInkDy = 6;

// A picture file whose every label is one tile holding a 4 x 4 block of ink at columns 4-7,
// rows 5-8, so that pixel (x + 5, y + 6) of a label drawn at (x, y) shows the label's colour.
inline std::vector<uint8_t> setup_test_picture() {
    constexpr uint16_t kTile = 102 * 3;
    std::vector<uint8_t> file(kTile + 30, 0);
    for (const auto& l : kSetupLabels) {
        file[static_cast<size_t>(3 * l.label)] = 1;
        file[static_cast<size_t>(3 * l.label + 1)] = kTile & 0xFF;
        file[static_cast<size_t>(3 * l.label + 2)] = kTile >> 8;
    }
    for (size_t row = 5; row <= 8; ++row) file[kTile + 2 * row] = 0x0F;
    return file;
}

}  // namespace pc::test
