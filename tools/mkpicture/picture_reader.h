// Reading a picture file back: its labels and their images.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bitmap.h"

namespace mkpicture {

struct LabelEntry {
    int number = 0;
    int tile_count = 0;
    uint32_t first_tile = 0;
    bool readable = false;  // every tile lies within the first 8000 bytes and the file
};

// The labels with at least one tile. The table is taken to end where the lowest first tile
// offset of its entries begins (or at the file's or the 8000 bytes' end).
std::vector<LabelEntry> list_labels(std::span<const uint8_t> file);
// Why the bytes cannot be a picture file (they are too short, hold no label, no label's tiles
// can be read, or a label's tiles lie inside the label table), or nothing when they can be one.
std::optional<std::string> picture_problem(std::span<const uint8_t> file,
                                           const std::vector<LabelEntry>& labels);
// The label's tiles side by side: 16 x tile_count pixels wide, 15 high. Needs `readable`.
Bitmap label_bitmap(std::span<const uint8_t> file, const LabelEntry& entry);

}  // namespace mkpicture
