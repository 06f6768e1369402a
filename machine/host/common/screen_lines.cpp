#include "common/screen_lines.h"

#include "common/cp437.h"

namespace pc::host {

ScreenLines screen_reader_lines(std::span<const uint8_t> cells) {
    ScreenLines lines;
    for (size_t row = 0; row < lines.size(); ++row) {
        std::string& line = lines[row];
        size_t kept = 0;  // the length up to the last character that is not a blank
        for (size_t col = 0; col < kTextColumns; ++col) {
            const size_t at = (row * kTextColumns + col) * 2;
            const uint8_t code = at < cells.size() ? cells[at] : 0;
            const bool drawing = code >= 176 && code <= 223;
            // NUL and 255 show as blanks, as does the blank itself.
            if (code == 0 || code == ' ' || code == 0xFF || drawing) {
                line.push_back(' ');
                continue;
            }
            append_utf8(line, cp437_to_unicode(code));
            kept = line.size();
        }
        line.resize(kept);
    }
    return lines;
}

std::optional<int> cursor_row(const VideoState& v) {
    const bool hidden = (v.cursor_start & 0x20) || v.cursor_start > v.cursor_end;
    if (hidden || v.cursor_x >= kTextColumns || v.cursor_y >= kTextRows) return std::nullopt;
    return v.cursor_y;
}

}  // namespace pc::host
