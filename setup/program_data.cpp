/*
 * Builds the program's data segment byte by byte: zeros first, then the palette, file names and
 * messages at their fixed offsets.
 */
#include "program_data.h"

#include <string_view>

namespace setup::data {

namespace {

void put_bytes(pc::Machine& m, uint16_t segment, uint16_t offset, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        m.memory().write8(pc::linear(segment, static_cast<uint16_t>(offset + i)),
                          static_cast<uint8_t>(bytes[i]));
    }
}

}  // namespace

void place(pc::Machine& m, uint16_t segment) {
    for (uint16_t i = 0; i < kSize; ++i) m.memory().write8(pc::linear(segment, i), 0);
    for (size_t i = 0; i < kPalette.size(); ++i) {
        m.memory().write8(pc::linear(segment, static_cast<uint16_t>(kPaletteTable + i)),
                          kPalette[i]);
    }
    using namespace std::string_view_literals;
    // The sv literal counts the written \0, so 11 bytes go out here: ten of name and the ending
    // zero.
    put_bytes(m, segment, kPictureName, ".\\SETUP.15\0"sv);
    put_bytes(m, segment, kConfigName, ".\\CONFIG.QMB\0"sv);
    put_bytes(m, segment, kMemoryMessage, "NO [1] Memory ERROR !!! $"sv);
    // 44 bytes from 70h end at 9Bh, just below kConfigMessage at A0h; a longer text would run into
    // it.
    put_bytes(m, segment, kPictureMessage, "SETUP.15 is missing or cannot be read !!!\r\n$"sv);
    put_bytes(m, segment, kConfigMessage, "CONFIG.QMB could not be written !!!\r\n$"sv);
}

}  // namespace setup::data
