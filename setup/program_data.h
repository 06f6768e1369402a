// setup's initialised data as it lies in machine memory: the palette, the file names and the
// messages that DOS services take by address, and the three-byte image of CONFIG.QMB. It sits in
// the program's own memory block, just past the program segment prefix.
#pragma once

#include <array>
#include <cstdint>

#include "core/machine.h"

namespace setup::data {

// Paragraphs from the program segment prefix to the data (the PSP is 256 bytes long).
inline constexpr uint16_t kParagraphsAfterPsp = 0x10;

inline constexpr uint16_t kPaletteTable = 0x00;   // 17 bytes
inline constexpr uint16_t kPictureName = 0x20;    // ".\SETUP.15", zero-ended
inline constexpr uint16_t kConfigName = 0x30;     // ".\CONFIG.QMB", zero-ended
inline constexpr uint16_t kConfigImage = 0x40;    // 3 bytes
inline constexpr uint16_t kMemoryMessage = 0x50;  // each message ends at '$'
inline constexpr uint16_t kPictureMessage = 0x70;
inline constexpr uint16_t kConfigMessage = 0xA0;
inline constexpr uint16_t kSize = 0xD0;

// The 16 EGA palette registers and the border, in the six-bit rgbRGB format.
inline constexpr std::array<uint8_t, 17> kPalette = {0x00, 0x20, 0x14, 0x2E, 0x37, 0x24,
                                                     0x27, 0x20, 0x15, 0x36, 0x11, 0x1F,
                                                     0x30, 0x17, 0x07, 0x3F, 0x00};

// Writes the data at segment:0 (what loading the program would have put there).
void place(pc::Machine& m, uint16_t segment);

}  // namespace setup::data
