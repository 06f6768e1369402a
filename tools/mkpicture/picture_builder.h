// Lays labels out as a picture file: the label table from offset 0 (entries up to the highest
// label number), then each label's tiles in label order. Refuses what setup could not read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace mkpicture {

using Tile = std::array<uint8_t, 30>;

struct LabelImage {
    int number = 0;
    int line = 0;  // of the description, for messages
    Bitmap bitmap;
};

// Cuts a bitmap of at most 15 rows into 16 x 15 tiles, left to right; narrower last tiles are
// padded on the right and shorter bitmaps are centred vertically. Throws ToolError.
std::vector<Tile> cut_tiles(const Bitmap& bitmap);

// The picture file's bytes. Throws ToolError for a repeated label number, a label of more than
// 255 tiles or of none, or anything lying past the first 8000 bytes.
std::vector<uint8_t> build_picture(const std::vector<LabelImage>& labels);

}  // namespace mkpicture
