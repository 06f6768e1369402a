// The selection loop shared by every menu style, with the hot-key search and the drawing of
// entries and of the bar.
#include "win1/menu_loop.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/console.h"
#include "win1/window_limits.h"

namespace win1::detail {

namespace {

template <size_t N>
int field_length(const std::array<char, N>& field) {
    return static_cast<int>(strnlen(field.data(), N));
}

// A text field as a NUL-ended string even if the application filled it to the last byte.
template <size_t N>
void spoke_field(const std::array<char, N>& field, int x, int y, const CellColor& c) {
    std::array<char, N + 1> text{};
    std::memcpy(text.data(), field.data(), static_cast<size_t>(field_length(field)));
    _spoke(text.data(), static_cast<int16_t>(x), static_cast<int16_t>(y), c.fore, c.bright, c.back,
           c.blink);
}

// Hot keys match in either case; only the letters a to z are folded.
uint8_t fold(uint8_t ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch;
}

}  // namespace

int label_length(const MenuItem& item) {
    return field_length(item.label);
}

int column_width(const Menu& m) {
    if (m.item_count < 1 || m.items[0] == nullptr) return 1;
    return std::max(label_length(*m.items[0]), 1);
}

bool is_inactive(const Menu& m, int k) {
    return m.items[k]->inactive != 0;
}

void draw_entry(const Menu& m, const MenuItem& item, int x, int y, const CellColor& label_color) {
    spoke_field(item.label, x, y, label_color);
    if (item.hotkey == '\0') return;
    const int length = label_length(item);
    const char* at = static_cast<const char*>(
        std::memchr(item.label.data(), item.hotkey, static_cast<size_t>(length)));
    if (at == nullptr) return;
    const CellColor& hot = m.hot_color;
    _cpoke(static_cast<unsigned char>(*at), static_cast<int16_t>(x + (at - item.label.data())),
           static_cast<int16_t>(y), hot.fore, hot.bright, hot.back, hot.blink);
}

void SelectionLoop::draw_entry_plain(int k, int x_offset, int y_offset) {
    draw_entry(m_, *m_.items[k], w_.left + x_offset, w_.top + y_offset, m_.text_color);
}

void SelectionLoop::draw_bar(const CellColor& color) {
    const MenuItem& item = *m_.items[m_.selected];
    spoke_field(item.bar_label, w_.left + m_.bar_x + item.bar_offset, w_.top + bar_row(), color);
}

std::optional<int16_t> SelectionLoop::hot_key_search(uint8_t ch) {
    for (int k = 0; k < n_; ++k) {
        if (fold(static_cast<uint8_t>(m_.items[k]->hotkey)) != fold(ch)) continue;
        draw_entry_plain(m_.selected, m_.bar_x, bar_row());
        m_.selected = static_cast<int16_t>(k);
        place(k);
        // The scroll bar keeps showing the previous position.
        draw_bar(hot_key_bar_color());
        return m_.selected;
    }
    return std::nullopt;
}

int16_t SelectionLoop::run() {
    n_ = m_.item_count;
    if (n_ < 1) return -1;  // nothing to choose from
    start();
    for (;;) {
        if (const auto ended = before_bar()) return *ended;
        draw_bar(bar_color());
        if (scroll_bar_ != 0) {
            // The position goes to the scroll bar in single precision.
            _window_bar(w_, static_cast<float>(static_cast<double>(m_.selected + 1) / n_));
        }
        const int key = console::bioskey(0);
        last_scan_ = key_scan(key);
        const uint8_t ch = key_char(key);
        if (ch == kEnter) return m_.selected;
        if (ch == kEsc) return -1;
        if (ch != 0) {
            if (const auto chosen = character(ch)) return *chosen;
            continue;
        }
        leave_entry();
        if (const auto ended = move(key_scan(key))) return *ended;
    }
}

}  // namespace win1::detail
