/*
 * Turns the character cells of a text screen into newline-ended lines in two passes, first
 * trimming each row, then joining the rows between the blank ones at top and bottom.
 */
#include "common/closing_lines.h"

#include <vector>

#include "hw/video_modes.h"

namespace pc::host {

std::string closing_lines(std::span<const uint8_t> cells, size_t width,
                          const std::function<std::string(uint8_t)>& glyph) {
    // A width of 0 would equal the starting column below and put a stray newline before each row's
    // text.
    if (width == 0) width = kTextColumns;
    // Each row as its glyphs, up to the last that is not blank.
    std::vector<std::vector<std::string>> rows;
    for (int y = 0; y < kTextRows; ++y) {
        std::vector<std::string> row;
        size_t kept = 0;
        for (int x = 0; x < kTextColumns; ++x) {
            // Two bytes per cell, the character first, so `cells` must cover the full screen.
            const uint8_t ch = cells[static_cast<size_t>(y * kTextColumns + x) * 2];
            row.push_back(glyph(ch));
            if (ch != ' ' && ch != 0 && ch != 0xFF) kept = row.size();
        }
        row.resize(kept);
        rows.push_back(std::move(row));
    }
    size_t first = 0;
    while (first < rows.size() && rows[first].empty()) ++first;
    size_t last = rows.size();
    while (last > first && rows[last - 1].empty()) --last;
    std::string text;
    for (size_t i = first; i < last; ++i) {
        size_t column = 0;
        for (const auto& g : rows[i]) {
            // Tested before a glyph is added: 80 glyphs at width 40 give two lines, with no empty
            // third.
            if (column == width) {
                text += '\n';
                column = 0;
            }
            text += g;
            ++column;
        }
        text += '\n';
    }
    return text;
}

}  // namespace pc::host
