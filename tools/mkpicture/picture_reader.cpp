/*
 * Reads the label table of a picture file, judges whether the bytes are plausible as one, and
 * unpacks a label's tiles into a bitmap. The format stores no table length, so the listing infers
 * it from the tile offsets while it scans. The check takes that listing as input, and unpacking
 * must be limited to entries marked readable.
 */
#include "picture_reader.h"

#include <algorithm>

#include "setup/picture_format.h"

namespace mkpicture {

namespace fmt = setup::picture;

std::vector<LabelEntry> list_labels(std::span<const uint8_t> file) {
    const size_t readable_end = std::min<size_t>(file.size(), fmt::kFileBytes);
    // Starts as the upper bound and shrinks during the scan. If label 10 is the only one, with
    // tiles at offset 33, its entry at 30 sets the end to 33 and the loop stops before reading
    // tile bytes as entries.
    size_t table_end = readable_end;
    std::vector<LabelEntry> labels;
    for (size_t at = 0; at + fmt::kEntryBytes <= table_end; at += fmt::kEntryBytes) {
        LabelEntry e;
        e.number = static_cast<int>(at / fmt::kEntryBytes);
        e.tile_count = file[at];
        e.first_tile = file[at + 1] | uint32_t{file[at + 2]} << 8;
        // Skipped before its offset is looked at, so an empty entry cannot shorten the table.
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

std::optional<std::string> picture_problem(std::span<const uint8_t> file,
                                           const std::vector<LabelEntry>& labels) {
    // This test and the next come first because the code below uses the last and the lowest label.
    if (file.size() < fmt::kEntryBytes) return "it is too short to hold a label table";
    if (labels.empty()) return "its label table names no label with tiles";
    // The table runs up to the highest label's entry, perhaps with empty entries after it; the
    // tiles follow it.
    const size_t table_end = static_cast<size_t>(labels.back().number + 1) * fmt::kEntryBytes;
    const auto lowest = std::min_element(
        labels.begin(), labels.end(),
        [](const LabelEntry& a, const LabelEntry& b) { return a.first_tile < b.first_tile; });
    // list_labels does not shorten the table for an offset before the end of the entry itself, so
    // such entries are caught here. Label 5 with tiles at 6 is refused, as its entry ends at 18.
    if (lowest->first_tile < table_end) {
        return "label " + std::to_string(lowest->number) + "'s tiles would start at offset " +
               std::to_string(lowest->first_tile) + ", inside the label table";
    }
    // The clamping to the file size keeps the span inside the file when the lowest offset lies
    // past its end.
    const auto gap = file.subspan(table_end, std::min<size_t>(lowest->first_tile, file.size()) -
                                                 std::min(table_end, file.size()));
    // Empty entries after the highest label must be all zero; a nonzero offset with a count of 0
    // is refused here.
    if (std::any_of(gap.begin(), gap.end(), [](uint8_t b) { return b != 0; })) {
        return "the label table ends at offset " + std::to_string(table_end) +
               " but the first tile starts at offset " + std::to_string(lowest->first_tile);
    }
    // One readable label is enough; the others stay in the list with `readable` false.
    if (std::none_of(labels.begin(), labels.end(),
                     [](const LabelEntry& e) { return e.readable; })) {
        return "no label's tiles lie within the file's first 8000 bytes";
    }
    return std::nullopt;
}

Bitmap label_bitmap(std::span<const uint8_t> file, const LabelEntry& entry) {
    Bitmap out(fmt::kTileWidth * entry.tile_count, fmt::kTileRows);
    for (int t = 0; t < entry.tile_count; ++t) {
        // subspan does not check its range, hence the need for a readable entry.
        const auto tile = file.subspan(entry.first_tile + static_cast<size_t>(t) * fmt::kTileBytes,
                                       fmt::kTileBytes);
        for (int y = 0; y < fmt::kTileRows; ++y) {
            for (int x = 0; x < fmt::kTileWidth; ++x) {
                const uint8_t byte = tile[static_cast<size_t>(2 * y + x / 8)];
                // Reverses the packing in cut_tiles: x = 10 reads bit 5 of the row's second byte.
                // Padding added there comes back as blank pixels.
                out.set(t * fmt::kTileWidth + x, y, (byte >> (7 - x % 8)) & 1);
            }
        }
    }
    return out;
}

}  // namespace mkpicture
