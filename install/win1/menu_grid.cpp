// The grid of a column menu counted from entry 0, and the vertical moves over it.
#include <algorithm>

#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1::detail {

// At least one row is kept because place() divides by rows_.
ColumnGrid::ColumnGrid(const TextWindow& w, Menu& m)
    : m_(m), rows_(std::max(w.bottom - w.top + 1, 1)), width_(column_width(m)), n_(m.item_count) {}

// Entries fill a column downwards before the next one begins, so the division must come before the
// multiplication: with 5 rows and width 8, entry 12 gets x 12 / 5 * 8 = 16 and y 12 % 5 = 2.
void ColumnGrid::place(int k) {
    m_.bar_x = static_cast<int16_t>(k / rows_ * width_);
    m_.bar_y = static_cast<int16_t>(k % rows_);
}

void ColumnGrid::to_first() {
    m_.selected = 0;
    place(0);
}

void ColumnGrid::to_last() {
    m_.selected = static_cast<int16_t>(n_ - 1);
    place(n_ - 1);
}

// Moves the bar relative to its present cell, which must therefore already match the selected
// entry. With 5 rows and width 8, entry 5 at (8, 0) steps back to entry 4 at (0, 4).
void ColumnGrid::step_back() {
    if (m_.selected <= 0) return to_last();
    --m_.selected;
    if (m_.bar_y > 0) {
        --m_.bar_y;
    } else {
        m_.bar_x = static_cast<int16_t>(m_.bar_x - width_);
        m_.bar_y = static_cast<int16_t>(rows_ - 1);
    }
}

void ColumnGrid::step_forward() {
    if (m_.selected >= n_ - 1) return to_first();
    ++m_.selected;
    if (m_.bar_y < rows_ - 1) {
        ++m_.bar_y;
    } else {
        m_.bar_y = 0;
        m_.bar_x = static_cast<int16_t>(m_.bar_x + width_);
    }
}

// On false nothing has moved, so the caller can still give the key its own meaning.
bool ColumnGrid::vertical_move(uint8_t scan) {
    switch (scan) {
        case scan::kHome:
        case scan::kPgUp:
            to_first();
            return true;
        case scan::kEnd:
        case scan::kPgDn:
            to_last();
            return true;
        case scan::kUp:
            step_back();
            return true;
        case scan::kDown:
            step_forward();
            return true;
        default:
            return false;
    }
}

}  // namespace win1::detail
