// Menus for the tests: a table of entries the test owns, a window to show them in, and the
// checks that every selection style must keep.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {

// The entries and their null-ended pointer table, as an application keeps them.
struct MenuTable {
    explicit MenuTable(std::vector<win1::MenuItem> entries) : items(std::move(entries)) {
        for (const auto& item : items) pointers.push_back(&item);
        pointers.push_back(nullptr);
    }
    // `n` entries "e0", "e1", ... padded to `width`, without hot keys.
    static MenuTable numbered(int n, int width) {
        std::vector<win1::MenuItem> entries;
        for (int k = 0; k < n; ++k) {
            std::string label = "e" + std::to_string(k);
            label.resize(static_cast<size_t>(width), ' ');
            entries.push_back(win1::make_menu_item(label, label, 0, '\0'));
        }
        return MenuTable(std::move(entries));
    }
    std::vector<win1::MenuItem> items;
    std::vector<const win1::MenuItem*> pointers;
};

inline constexpr win1::CellColor kText{7, 0, 1, 0};  // 17h
inline constexpr win1::CellColor kHot{4, 1, 1, 0};   // 1Ch
inline constexpr win1::CellColor kBar{0, 0, 7, 0};   // 70h

class MenuTest : public TextScreenTest {
  protected:
    std::unique_ptr<win1::Menu> make_menu(const MenuTable& table) {
        return win1::_menu_create(table.pointers.data(), kHot.fore, kHot.bright, kHot.back,
                                  kHot.blink, kText.fore, kText.bright, kText.back, kText.blink);
    }
    std::unique_ptr<win1::TextWindow> open_window(int left, int top, int right, int bottom) {
        auto w =
            win1::_window_create(static_cast<int16_t>(left), static_cast<int16_t>(top),
                                 static_cast<int16_t>(right), static_cast<int16_t>(bottom), 1, 0);
        win1::_window_open(*w, 0);
        return w;
    }
    // Puts the selection on entry k, with its cell counted from `first` as the application
    // that sets `selected` itself must.
    static void select(win1::Menu& m, const win1::TextWindow& w, int k) {
        const int rows = w.bottom - w.top + 1;
        const int width = static_cast<int>(std::string(m.items[0]->label.data()).size());
        m.selected = static_cast<int16_t>(k);
        m.bar_x = static_cast<int16_t>((k - m.first) / rows * width);
        m.bar_y = static_cast<int16_t>((k - m.first) % rows);
    }
    // The grid of the move tables: `entries` entries six columns wide in a window of three rows
    // and three columns at (10, 5), mapped, the selection on entry `start`, `keys` waiting.
    struct Grid {
        MenuTable table;
        std::unique_ptr<win1::TextWindow> window;
        std::unique_ptr<win1::Menu> menu;
    };
    Grid open_grid(int entries, int start, const std::vector<Key>& keys) {
        Grid g{MenuTable::numbered(entries, 6), open_window(10, 5, 27, 7), nullptr};
        g.menu = make_menu(g.table);
        win1::_menu_mapping(*g.window, *g.menu);
        select(*g.menu, *g.window, start);
        feed(keys);
        return g;
    }
    // The cell of `selected` counted from `first`, as every column style keeps it.
    static void expect_cell_matches(const win1::Menu& m, const win1::TextWindow& w) {
        const int rows = w.bottom - w.top + 1;
        const int width = static_cast<int>(std::string(m.items[0]->label.data()).size());
        EXPECT_EQ(m.bar_x, (m.selected - m.first) / rows * width) << "selected " << m.selected;
        EXPECT_EQ(m.bar_y, (m.selected - m.first) % rows) << "selected " << m.selected;
    }
    // The bar is drawn on the selected entry's cell in `bar`.
    void expect_bar_on_selected(const win1::Menu& m, const win1::TextWindow& w,
                                const win1::CellColor& bar = kBar) const {
        const auto& item = *m.items[m.selected];
        const int x = w.left + m.bar_x + item.bar_offset;
        const int y = w.top + m.bar_y;
        EXPECT_EQ(row_text(x, y, static_cast<int>(std::string(item.bar_label.data()).size())),
                  std::string(item.bar_label.data()));
        EXPECT_EQ(attr(x, y), win1::attribute_byte(bar));
    }
};

}  // namespace win1_test
