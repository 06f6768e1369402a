#include "terminal/screen_text.h"

#include <vector>

#include "common/cp437.h"
#include "terminal/screen_painter.h"

namespace pc::host::term {

std::string screen_text(std::span<const uint8_t> cells) {
    std::vector<std::string> rows;
    for (int y = 0; y < kScreenRows; ++y) {
        std::string row;
        size_t kept = 0;  // length up to the last character that is not blank
        for (int x = 0; x < kScreenColumns; ++x) {
            const uint8_t ch = cells[static_cast<size_t>(y * kScreenColumns + x) * 2];
            append_utf8(row, cp437_to_unicode(ch));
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
    for (size_t i = first; i < last; ++i) text += rows[i] + "\n";
    return text;
}

}  // namespace pc::host::term
