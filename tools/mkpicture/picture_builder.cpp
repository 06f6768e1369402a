/*
 * Packs label bitmaps into the bytes of a picture file, in memory only. Labels are first sorted by
 * number and checked for repeats, which fixes the size of the table. Each label is then cut into
 * tiles, its table entry is filled in and its tiles are appended, so the current size of the
 * buffer is always the offset of the next label's tiles.
 */
#include "picture_builder.h"

#include <algorithm>
#include <map>
#include <string>

#include "setup/picture_format.h"
#include "tool_error.h"

namespace mkpicture {

namespace fmt = setup::picture;

std::vector<Tile> cut_tiles(const Bitmap& bitmap) {
    if (bitmap.height > fmt::kTileRows) {
        throw ToolError("the image is " + std::to_string(bitmap.height) +
                        " pixels high; a tile has " + std::to_string(fmt::kTileRows) + " rows");
    }
    // An odd spare row goes below: 10 rows leave 2 blank rows above and 3 below.
    const int top = (fmt::kTileRows - bitmap.height) / 2;
    // Rounds up, so 17 pixels take 2 tiles and a width of 0 takes none.
    std::vector<Tile> tiles(
        static_cast<size_t>((bitmap.width + fmt::kTileWidth - 1) / fmt::kTileWidth));
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (!bitmap.at(x, y)) continue;
            Tile& tile = tiles[static_cast<size_t>(x / fmt::kTileWidth)];
            const int column = x % fmt::kTileWidth;
            // A row is two bytes with the leftmost pixel in the highest bit. Pixel x = 28 is
            // column 12 of tile 1: second byte of the row, mask 0x80 >> 4 = 0x08.
            tile[static_cast<size_t>(2 * (top + y) + column / 8)] |=
                static_cast<uint8_t>(0x80 >> (column % 8));
        }
    }
    return tiles;
}

std::vector<uint8_t> build_picture(const std::vector<LabelImage>& labels) {
    std::map<int, const LabelImage*> by_number;
    for (const auto& label : labels) {
        // emplace keeps the existing entry for a repeated number, so `at` still points to the
        // earlier label for the message.
        const auto [at, fresh] = by_number.emplace(label.number, &label);
        if (!fresh) {
            throw ToolError("label " + std::to_string(label.number) + " is given twice (lines " +
                            std::to_string(at->second->line) + " and " +
                            std::to_string(label.line) + ")");
        }
    }
    if (by_number.empty()) throw ToolError("the description names no labels");
    const size_t table_bytes =
        (static_cast<size_t>(by_number.rbegin()->first) + 1) * fmt::kEntryBytes;
    if (table_bytes > fmt::kFileBytes) {
        throw ToolError(
            "label " + std::to_string(by_number.rbegin()->first) +
            " is too high: its table entry would lie past the 8000 bytes that setup reads");
    }
    // Unused numbers keep a zero entry, whose tile count of 0 makes list_labels skip them. If 10
    // is the highest label, the table takes 11 * 3 = 33 bytes.
    std::vector<uint8_t> file(table_bytes, 0);
    for (const auto& [number, label] : by_number) {
        const std::string name = "label " + std::to_string(number);
        // Called at once; it puts the label number in front of errors from cut_tiles, which knows
        // only the bitmap.
        const auto tiles = [&, bitmap = &label->bitmap] {
            try {
                return cut_tiles(*bitmap);
            } catch (const ToolError& e) {
                throw ToolError(name + ": " + e.what());
            }
        }();
        if (tiles.empty()) throw ToolError(name + " is empty; a label has at least one tile");
        // The count is stored in a single byte.
        if (tiles.size() > fmt::kMaxTilesPerLabel) {
            throw ToolError(name + " needs " + std::to_string(tiles.size()) +
                            " tiles; a label holds at most 255");
        }
        const size_t first = file.size();
        const size_t end = first + tiles.size() * fmt::kTileBytes;
        if (end > fmt::kFileBytes) {
            throw ToolError(name + "'s tiles would end at byte " + std::to_string(end) +
                            "; setup reads only the first 8000 bytes");
        }
        const size_t entry = static_cast<size_t>(number) * fmt::kEntryBytes;
        file[entry] = static_cast<uint8_t>(tiles.size());
        // The offset is stored low byte first: 303 becomes 0x2F, 0x01. The limit checked above
        // keeps it within 16 bits.
        file[entry + 1] = static_cast<uint8_t>(first);
        file[entry + 2] = static_cast<uint8_t>(first >> 8);
        for (const Tile& tile : tiles) file.insert(file.end(), tile.begin(), tile.end());
    }
    return file;
}

}  // namespace mkpicture
