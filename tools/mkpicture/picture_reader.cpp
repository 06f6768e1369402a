#include "picture_reader.h"

#include <algorithm>

#include "picture_format.h"

namespace mkpicture {

namespace fmt = setup::picture;

std::vector<LabelEntry> list_labels(std::span<const uint8_t> file) {
    const size_t readable_end = std::min<size_t>(file.size(), fmt::kFileBytes);
    size_t table_end = readable_end;
    std::vector<LabelEntry> labels;
    for (size_t at = 0; at + fmt::kEntryBytes <= table_end; at += fmt::kEntryBytes) {
        LabelEntry e;
        e.number = static_cast<int>(at / fmt::kEntryBytes);
        e.tile_count = file[at];
        e.first_tile = file[at + 1] | uint32_t{file[at + 2]} << 8;
        if (e.tile_count == 0) continue;
        e.readable =
            e.first_tile + uint32_t{fmt::kTileBytes} * static_cast<uint32_t>(e.tile_count) <=
            readable_end;
        // Tiles cannot lie inside the table: the lowest first tile bounds it.
        if (e.first_tile >= at + fmt::kEntryBytes)
            table_end = std::min<size_t>(table_end, e.first_tile);
        labels.push_back(e);
    }
    return labels;
}

Bitmap label_bitmap(std::span<const uint8_t> file, const LabelEntry& entry) {
    Bitmap out(fmt::kTileWidth * entry.tile_count, fmt::kTileRows);
    for (int t = 0; t < entry.tile_count; ++t) {
        const auto tile = file.subspan(entry.first_tile + static_cast<size_t>(t) * fmt::kTileBytes,
                                       fmt::kTileBytes);
        for (int y = 0; y < fmt::kTileRows; ++y) {
            for (int x = 0; x < fmt::kTileWidth; ++x) {
                const uint8_t byte = tile[static_cast<size_t>(2 * y + x / 8)];
                out.set(t * fmt::kTileWidth + x, y, (byte >> (7 - x % 8)) & 1);
            }
        }
    }
    return out;
}

}  // namespace mkpicture
