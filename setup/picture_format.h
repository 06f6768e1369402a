// The picture file SETUP.15 and the picture block that holds it in memory.
//
// File: a label table at offset 0, entry L at 3 x L (tile count, then the 16-bit little-endian file
// offset of the first tile), then tiles of 16 x 15 pixels, 2 bytes a row, bit 7 leftmost, 1 = ink.
// Only the first 8000 bytes are read, so every tile must lie within them.
//
// Picture block: the renderer's plane buffer (17 frame rows x 2 bytes x planes 3, 2, 1, 0) and
// outline mask (17 rows x 2 bytes), then the first 8000 bytes of the file.
#pragma once

#include <cstdint>

namespace setup::picture {

inline constexpr uint16_t kFileBytes = 8000;
inline constexpr uint16_t kEntryBytes = 3;
inline constexpr uint16_t kTileBytes = 30;
inline constexpr int kTileRows = 15;
inline constexpr int kTileWidth = 16;
inline constexpr int kMaxTilesPerLabel = 255;

inline constexpr int kFrameRows = kTileRows + 2;  // a scan line above and below the tile
inline constexpr uint16_t kPlaneBuffer = 0;
inline constexpr uint16_t kPlaneBufferBytes = kFrameRows * 2 * 4;
inline constexpr uint16_t kOutlineMask = kPlaneBuffer + kPlaneBufferBytes;
inline constexpr uint16_t kOutlineMaskBytes = kFrameRows * 2;
inline constexpr uint16_t kFileData = kOutlineMask + kOutlineMaskBytes;

static_assert(kOutlineMask == 136 && kFileData == 170);

}  // namespace setup::picture
