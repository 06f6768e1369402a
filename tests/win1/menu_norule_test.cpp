// The rule-less menu bar: entries as wide as their labels on the window's top row.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace win1_test {
namespace {

using namespace win1;

// Labels of lengths 6, 8 and 7: entries at offsets 0, 6 and 14.
class MenuBar : public MenuTest {
  protected:
    // The label sets an entry's width, while the shorter bar label starts one cell in and leaves
    // the surrounding blanks uncoloured by the bar.
    MenuBar()
        : table_({make_menu_item(" File ", "File", 1, 'F'),
                  make_menu_item(" Window ", "Window", 1, 'W'),
                  make_menu_item(" Help  ", "Help", 1, 'h')}),
          menu_(make_menu(table_)) {}
    int16_t bar(const TextWindow& w, std::vector<Key> keys) {
        feed(std::move(keys));
        return _menu_no_rule(w, *menu_, 0, kBar.fore, kBar.bright, kBar.back, kBar.blink);
    }
    // The offset is checked twice, against the caller's number and against the selected entry, so
    // a bar position that has drifted from the selection fails. The attribute is read one cell
    // further right, where the bar label begins.
    void expect_bar_at(const TextWindow& w, int offset) {
        static constexpr std::array<int, 3> kOffsets{0, 6, 14};
        EXPECT_EQ(menu_->bar_x, offset);
        EXPECT_EQ(menu_->bar_x, kOffsets[static_cast<size_t>(menu_->selected)]);
        EXPECT_EQ(attr(w.left + offset + 1, w.top), 0x70);
    }
    // Declared before the menu because members are initialised in this order, and the menu is made
    // from pointers into this table.
    MenuTable table_;
    std::unique_ptr<Menu> menu_;
};

// The widths 6, 8 and 7 add up to the 21 cells compared. The marked letters follow from the
// offsets: 5 + 0 + 1 = 6 for F and 5 + 6 + 1 = 12 for W.
TEST_F(MenuBar, DrawsLabelsSideBySide) {
    const auto w = open_window(5, 1, 40, 1);
    _menu_norule_mapping(*w, *menu_);
    EXPECT_EQ(row_text(5, 1, 21), " File  Window  Help  ");
    EXPECT_EQ(attr(6, 1), 0x1C);   // F
    EXPECT_EQ(attr(12, 1), 0x1C);  // W
    EXPECT_EQ(attr(20, 1), 0x17);  // 'h' is not in " Help  ": nothing marked
}

// In a single row, Right and Down both go forward, and Left and Up both go back. Three steps
// forward from entry 0 pass 1 and 2 and wrap to 0.
TEST_F(MenuBar, MovesWrapBothWays) {
    struct Case {
        std::vector<Key> keys;
        int selected;
        int offset;
    };
    const auto w = open_window(5, 3, 40, 10);
    const std::vector<Case> cases{
        {{key::kEnd}, 2, 14},
        {{key::kPgDn}, 2, 14},
        {{key::kRight}, 1, 6},
        {{key::kDown}, 1, 6},
        {{key::kRight, key::kRight, key::kRight}, 0, 0},
        {{key::kDown, key::kDown, key::kDown}, 0, 0},
        {{key::kLeft}, 2, 14},
        {{key::kUp}, 2, 14},
        {{key::kEnd, key::kLeft}, 1, 6},
        {{key::kEnd, key::kUp, key::kUp}, 0, 0},
        {{key::kEnd, key::kHome}, 0, 0},
        {{key::kEnd, key::kPgUp}, 0, 0},
        {{key::kF1}, 0, 0},
    };
    for (const auto& c : cases) {
        // The cases share one menu, so the selection and its offset are both reset; resetting one
        // alone would leave them contradicting each other.
        menu_->selected = 0;
        menu_->bar_x = 0;
        auto keys = c.keys;
        keys.push_back(key::kEnter);
        EXPECT_EQ(bar(*w, keys), c.selected);
        expect_bar_at(*w, c.offset);
        EXPECT_EQ(menu_->bar_y, 0);  // not used by this style
    }
}

// A matching letter ends the call without Enter, in either case: 'w' finds 'W' and 'H' finds 'h'.
// The labels are never drawn beforehand, so the hot colour on F and W comes from the loop
// redrawing the entry it leaves. An unknown letter changes nothing, and Esc leaves the bar where
// it was.
TEST_F(MenuBar, HotKeysReturnAtOnce) {
    const auto w = open_window(5, 3, 40, 10);
    EXPECT_EQ(bar(*w, {typed('w')}), 1);
    expect_bar_at(*w, 6);
    EXPECT_EQ(attr(6, 3), 0x1C);  // the old entry redrawn with its marking
    EXPECT_EQ(bar(*w, {typed('H')}), 2);
    expect_bar_at(*w, 14);
    EXPECT_EQ(attr(12, 3), 0x1C);
    EXPECT_EQ(bar(*w, {typed('x'), key::kEsc}), -1);
    expect_bar_at(*w, 14);
}

// The search starts at the first entry, not at the current one: from entry 2, whose own key is
// 'w', typing 'W' still goes to entry 1.
TEST_F(MenuBar, DuplicateHotKeyGoesToEarlierEntry) {
    auto entries = table_.items;
    entries[2].hotkey = 'w';
    const MenuTable table(std::move(entries));
    auto m = make_menu(table);
    const auto w = open_window(5, 3, 40, 10);
    feed({key::kEnd, typed('W')});
    EXPECT_EQ(_menu_no_rule(*w, *m, 0, 0, 0, 7, 0), 1);
    EXPECT_EQ(m->bar_x, 6);
}

// The window does not clip this style. It is six columns wide, yet 11 of the 21 cells run on to
// column 80 and the other 10 continue in row 4, so a caller has to make the window wide enough for
// all labels.
TEST_F(MenuBar, EntriesRunPastTheRightEdge) {
    const auto w = open_window(70, 3, 75, 3);
    _menu_norule_mapping(*w, *menu_);
    EXPECT_EQ(row_text(70, 3, 11), " File  Wind");
    EXPECT_EQ(row_text(1, 4, 10), "ow  Help  ");  // and on into the next row
}

}  // namespace
}  // namespace win1_test
