// Menu records, and the column layout in which the column styles draw their entries.
#include <algorithm>
#include <cstring>
#include <new>

#include "win1/menu_loop.h"

namespace win1 {

namespace {

// Copies at most N - 1 bytes and ends them with a NUL, so a 65-character text put in a 60-byte
// field keeps its first 59 characters.
template <size_t N>
void copy_text(std::array<char, N>& field, std::string_view text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field.data(), text.data(), n);
    field[n] = '\0';
}

}  // namespace

MenuItem make_menu_item(std::string_view label, std::string_view bar_label, int16_t bar_offset,
                        char hotkey, int16_t inactive) {
    MenuItem item;
    copy_text(item.label, label);
    copy_text(item.bar_label, bar_label);
    item.bar_offset = bar_offset;
    item.hotkey = hotkey;
    item.inactive = inactive;
    return item;
}

// The menu keeps the pointer to the table, not a copy, so table and entries must outlive it.
// Selection, first entry and bar offsets start at 0.
std::unique_ptr<Menu> _menu_create(const MenuItem* const* items, int16_t hot_fore,
                                   int16_t hot_bright, int16_t hot_back, int16_t hot_blink,
                                   int16_t text_fore, int16_t text_bright, int16_t text_back,
                                   int16_t text_blink) {
    std::unique_ptr<Menu> m(new (std::nothrow) Menu);
    if (!m) return m;
    m->items = items;
    m->text_color = {text_fore, text_bright, text_back, text_blink};
    m->hot_color = {hot_fore, hot_bright, hot_back, hot_blink};
    // Counted only here: an entry added to the table later stays outside item_count.
    if (items != nullptr) {
        while (items[m->item_count] != nullptr) ++m->item_count;
    }
    return m;
}

namespace detail {

// Blanks the window, then draws in two passes that share the index i: whole columns through
// draw_entry, then one column cut cell by cell. With 10 rows, width 12 and a window 30 cells wide,
// entries 0 to 19 fill two columns and entries 20 to 29 show their first 6 cells.
void map_columns(const TextWindow& w, const Menu& m, const std::optional<CellColor>& mark) {
    for (int y = w.top; y <= w.bottom; ++y) {
        for (int x = w.left; x <= w.right; ++x) {
            _cpoke(' ', static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0, w.back, w.blink);
        }
    }
    // The column width comes from entry 0's label, so an empty menu must leave before it is asked
    // for.
    if (m.item_count < 1) return;
    const int rows = w.bottom - w.top + 1;
    const int width = column_width(m);
    // Unsigned, as a window narrower than nothing has no whole column either.
    const unsigned whole_columns =
        static_cast<unsigned>(w.right - w.left + 1) / static_cast<unsigned>(width);
    int i = std::max<int>(m.first, 0);
    auto more = [&] { return i < m.item_count && m.items[i] != nullptr; };

    unsigned col = 0;
    for (; col < whole_columns && more(); ++col) {
        for (int r = 0; r < rows && more(); ++r, ++i) {
            const MenuItem& item = *m.items[i];
            // Only the value 1 selects the mark colour; other non-zero values keep the text
            // colour.
            const CellColor& label_color = mark && item.inactive == 1 ? *mark : m.text_color;
            draw_entry(m, item, w.left + static_cast<int>(col) * width, w.top + r, label_color);
        }
    }

    // The next column, cut at the window's right edge; here every hot-key letter is marked.
    const int x0 = w.left + static_cast<int>(col) * width;
    const CellColor& text = m.text_color;
    const CellColor& hot = m.hot_color;
    // When the columns fill the window exactly, x0 is w.right + 1 and the inner loop draws
    // nothing.
    for (int r = 0; r < rows && more(); ++r, ++i) {
        const MenuItem& item = *m.items[i];
        const int length = label_length(item);
        for (int k = 0; k < length && x0 + k <= w.right; ++k) {
            const auto ch = static_cast<unsigned char>(item.label[static_cast<size_t>(k)]);
            const auto x = static_cast<int16_t>(x0 + k);
            const auto y = static_cast<int16_t>(w.top + r);
            _cpoke(ch, x, y, text.fore, text.bright, text.back, text.blink);
            if (item.label[static_cast<size_t>(k)] == item.hotkey) {
                _cpoke(ch, x, y, hot.fore, hot.bright, hot.back, hot.blink);
            }
        }
    }
}

}  // namespace detail

// Without a mark colour, inactive entries look like the others.
void _menu_mapping(const TextWindow& w, const Menu& m) {
    detail::map_columns(w, m, std::nullopt);
}

}  // namespace win1
