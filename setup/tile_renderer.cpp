/*
 * Turns a label into tiles and each tile into masked writes to the four EGA planes. draw_label
 * looks up the tiles and hands them to draw_tile, which first has prepare_tile build the plane
 * bytes and outline mask in the picture block, then copies them to the screen. Those buffers are
 * shared by all tiles, so each tile must be written out before the next is prepared.
 */
#include "tile_renderer.h"

#include <algorithm>
#include <span>

#include "picture_format.h"

namespace setup {

namespace {

constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint16_t kGraphicsData = 0x3CF;
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint8_t kModeRegister = 5;
constexpr uint8_t kBitMaskRegister = 8;
constexpr uint8_t kMapMaskRegister = 2;
constexpr uint8_t kWriteModeBits = 0x03;

std::span<uint8_t> picture_block(pc::Machine& m, const SetupState& s) {
    return m.memory().ram(pc::linear(s.picture_block, 0), picture::kFileData + picture::kFileBytes);
}

// Plane buffer byte of plane p (0-3) for frame row `row`, byte h: planes are stored 3, 2, 1, 0.
size_t plane_index(int row, int h, int plane) {
    // A frame row takes 8 bytes, four planes for each of its two screen bytes: row 1, byte 0 has
    // plane 3 at index 8 and plane 0 at 11.
    return static_cast<size_t>(picture::kPlaneBuffer + 8 * row + 4 * h + (3 - plane));
}

size_t mask_index(int row, int h) {
    return static_cast<size_t>(picture::kOutlineMask + 2 * row + h);
}

uint16_t mask_row(std::span<const uint8_t> block, int row) {
    return static_cast<uint16_t>(block[mask_index(row, 0)] << 8 | block[mask_index(row, 1)]);
}

void or_mask_row(std::span<uint8_t> block, int row, uint16_t bits) {
    const uint16_t value = mask_row(block, row) | bits;
    block[mask_index(row, 0)] = static_cast<uint8_t>(value >> 8);
    block[mask_index(row, 1)] = static_cast<uint8_t>(value);
}

void prepare_tile(std::span<uint8_t> block, uint16_t tile, uint8_t colour) {
    // Clearing comes first because the code below writes just the planes set in the colour and ORs
    // into the mask, so the previous tile would show through.
    std::fill_n(block.begin() + picture::kPlaneBuffer,
                picture::kPlaneBufferBytes + picture::kOutlineMaskBytes, uint8_t{0});
    const auto glyph = block.subspan(picture::kFileData + tile, picture::kTileBytes);
    for (int i = 0; i < picture::kTileBytes; ++i) {
        for (int plane = 3; plane >= 0; --plane) {
            // Colour 5 (0101b) copies the glyph to planes 2 and 0. The + 1 skips the frame row
            // above the tile.
            if (colour & (1u << plane)) block[plane_index(i / 2 + 1, i % 2, plane)] = glyph[i];
        }
    }
    // The glyph widened by one pixel up, down, left and right; the shifts drop pixels that
    // would fall outside the tile's 16 columns.
    for (int r = 0; r < picture::kTileRows; ++r) {
        const auto bits = static_cast<uint16_t>(glyph[2 * r] << 8 | glyph[2 * r + 1]);
        // Glyph row r is frame row r + 1, so these three calls mark the row above, the row itself
        // and the row below.
        or_mask_row(block, r, bits);
        or_mask_row(block, r + 1, bits);
        or_mask_row(block, r + 2, bits);
        or_mask_row(block, r + 1, static_cast<uint16_t>(bits << 1));
        or_mask_row(block, r + 1, static_cast<uint16_t>(bits >> 1));
    }
}

void select_write_mode_0(pc::Machine& m) {
    m.out8(kGraphicsIndex, kModeRegister);
    const uint8_t mode = m.in8(kGraphicsData);
    m.out8(kGraphicsData, static_cast<uint8_t>(mode & ~kWriteModeBits));
}

}  // namespace

void draw_tile(pc::Machine& m, const SetupState& s, uint16_t tile, uint8_t colour, int offset) {
    if (tile + picture::kTileBytes > picture::kFileBytes) return;
    const auto block = picture_block(m, s);
    prepare_tile(block, tile, colour);
    select_write_mode_0(m);
    for (int row = 0; row < picture::kFrameRows; ++row) {
        for (int h = 0; h < 2; ++h) {
            // Frame row 0 lies one scan line above the ink: for offset 830 it starts at 750.
            const int address = offset - kBytesPerLine + kBytesPerLine * row + h;
            if (address < 0 || address >= kPlaneBytes) continue;
            const auto at = pc::linear(kVideoSegment, static_cast<uint16_t>(address));
            // A word written to the index port puts the low byte in the index and the high byte in
            // the data register. Mask bits that are 0 take their pixels from the latches.
            m.out16(kGraphicsIndex,
                    static_cast<uint16_t>(block[mask_index(row, h)] << 8 | kBitMaskRegister));
            m.out16(kSequencerIndex, 0x0800 | kMapMaskRegister);  // plane 3
            // A read fills the latches of all four planes whatever the map mask says, and writes
            // leave them alone, so one read serves the four writes below.
            m.memory().read8(at);                                 // loads the four latches
            m.memory().write8(at, block[plane_index(row, h, 3)]);
            for (int plane = 2; plane >= 0; --plane) {
                m.out16(kSequencerIndex,
                        static_cast<uint16_t>((1u << plane) << 8 | kMapMaskRegister));
                m.memory().write8(at, block[plane_index(row, h, plane)]);
            }
        }
    }
}

void draw_label(pc::Machine& m, const SetupState& s, uint16_t label, uint8_t colour,
                uint16_t offset) {
    const uint32_t entry = uint32_t{label} * picture::kEntryBytes;
    // Label 2665 is the last whose entry fits: 7995 + 3 = 7998. An entry with count 0 draws
    // nothing.
    if (entry + picture::kEntryBytes > picture::kFileBytes) return;
    const auto data = picture_block(m, s).subspan(picture::kFileData);
    const int count = data[entry];
    const uint32_t first = data[entry + 1] | uint32_t{data[entry + 2]} << 8;
    for (int t = 0; t < count; ++t) {
        const uint32_t tile = first + uint32_t{picture::kTileBytes} * static_cast<uint32_t>(t);
        // Tiles follow one another upwards, so once one passes the end the rest do too. The 32-bit
        // sum is checked before it is narrowed to 16 bits.
        if (tile + picture::kTileBytes > picture::kFileBytes) break;
        draw_tile(m, s, static_cast<uint16_t>(tile), colour, offset + 2 * t);
    }
}

}  // namespace setup
