// Which rows of a picture changed between two frames: the window redraws and sends to the
// display only that band, since a screen that counts timer ticks changes a few rows a frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

namespace pc::host {

// Rows [top, bottom); empty when they are equal.
struct RowBand {
    size_t top = 0, bottom = 0;

    bool empty() const { return top >= bottom; }
    // The smallest band holding both.
    RowBand joined(const RowBand& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return RowBand{std::min(top, other.top), std::max(bottom, other.bottom)};
    }
    friend bool operator==(const RowBand&, const RowBand&) = default;
};

// The band from the first to the last row of `row_bytes` bytes in which `before` and `after`
// differ; both are the same size, a whole number of rows.
inline RowBand changed_rows(std::span<const std::byte> before, std::span<const std::byte> after,
                            size_t row_bytes) {
    const size_t rows = std::min(before.size(), after.size()) / row_bytes;
    const auto same = [&](size_t row) {
        return std::memcmp(before.data() + row * row_bytes, after.data() + row * row_bytes,
                           row_bytes) == 0;
    };
    size_t top = 0;
    while (top < rows && same(top)) ++top;
    if (top == rows) return {};
    size_t bottom = rows;
    while (same(bottom - 1)) --bottom;
    return RowBand{top, bottom};
}

}  // namespace pc::host
