// Pull-down menus: Left and Right hand back 75 and 77, Up and Down wrap, and the hiding style's
// colours for inactive entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace win1_test {
namespace {

using namespace win1;

struct PullCase {
    const char* name;
    int entries;
    int start;
    std::vector<Key> keys;
    int16_t result;
    int selected;
};

std::ostream& operator<<(std::ostream& os, const PullCase& c) {
    return os << c.name;
}

class PullMoves : public MenuTest, public ::testing::WithParamInterface<PullCase> {};

// Seven entries six columns wide in three rows.
TEST_P(PullMoves, MovesAndResults) {
    const auto& c = GetParam();
    const Grid g = open_grid(c.entries, c.start, c.keys);
    auto& w = g.window;
    auto& m = g.menu;
    EXPECT_EQ(_menu_pull_fixed(*w, *m, 0, kBar.fore, kBar.bright, kBar.back, kBar.blink), c.result);
    EXPECT_EQ(m->selected, c.selected);
    expect_cell_matches(*m, *w);
    if (c.result == 75 || c.result == 77) {
        // The entry was left before the key was looked at: no bar shows.
        EXPECT_EQ(attr(10 + m->bar_x, 5 + m->bar_y), 0x17);
    } else {
        expect_bar_on_selected(*m, *w);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PullMoves,
    ::testing::Values(PullCase{"LeftReturns75", 7, 4, {key::kLeft}, 75, 4},
                      PullCase{"RightReturns77", 7, 0, {key::kRight}, 77, 0},
                      PullCase{"RightFromLastReturns77", 7, 6, {key::kRight}, 77, 6},
                      PullCase{"UpFromZeroWraps", 7, 0, {key::kUp, key::kEsc}, -1, 6},
                      PullCase{"DownFromLastWraps", 7, 6, {key::kDown, key::kEnter}, 0, 0},
                      PullCase{"DownAcrossColumns", 7, 2, {key::kDown, key::kEnter}, 3, 3},
                      PullCase{"UpAcrossColumns", 7, 3, {key::kUp, key::kEnter}, 2, 2},
                      PullCase{"EndAndPgDn", 7, 1, {key::kEnd, key::kEnter}, 6, 6},
                      PullCase{"HomeAndPgUp", 7, 5, {key::kPgUp, key::kEnter}, 0, 0},
                      PullCase{
                          "SingleColumnWrap", 3, 2, {key::kDown, key::kDown, key::kEnter}, 1, 1},
                      PullCase{"EscKeepsSelection", 7, 5, {key::kF1, key::kEsc}, -1, 5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuTest, PullEntry75ChosenWithEnterLooksLikeLeft) {
    const auto table = MenuTable::numbered(80, 4);
    const auto w = open_window(1, 1, 16, 20);
    auto m = make_menu(table);
    _menu_mapping(*w, *m);
    feed({key::kEnd, key::kUp, key::kUp, key::kUp, key::kUp, key::kEnter});
    EXPECT_EQ(_menu_pull_fixed(*w, *m, 0, 0, 0, 7, 0), 75);
    EXPECT_EQ(m->selected, 75);
}

// Hiding style: entry 1 inactive. Colours c1..c10 chosen apart so each use shows.
class HideColours : public MenuTest {
  protected:
    HideColours()
        : table_({make_menu_item(" Open  ", "Open", 1, 'O'),
                  make_menu_item(" Save  ", "Save", 1, 'S', 1),
                  make_menu_item(" Quit  ", "Quit", 1, 'Q')}),
          w_(open_window(10, 5, 16, 7)),
          menu_(make_menu(table_)) {
        _menu_mapping(*w_, *menu_);
    }
    int16_t hide(std::vector<Key> keys) {
        feed(std::move(keys));
        // bar on inactive (1, 0, 2, 0) = 21h; inactive label (2, 0, 3, 0) = 32h;
        // bar on active (6, 1, 5, 0) = 5Eh.
        return _menu_hide_fixed(*w_, *menu_, 0, 1, 0, 2, 0, 3, 0, 6, 1, 5, 0);
    }
    MenuTable table_;
    std::unique_ptr<TextWindow> w_;
    std::unique_ptr<Menu> menu_;
};

TEST_F(HideColours, BarOnInactiveEntryAndItsLabelWhenLeft) {
    EXPECT_EQ(hide({key::kDown, key::kEnter}), 1);  // inactive entries are not skipped
    EXPECT_EQ(row_text(11, 6, 4), "Save");
    EXPECT_EQ(attr(11, 6), 0x21);
    EXPECT_EQ(hide({key::kDown, key::kEsc}), -1);
    EXPECT_EQ(attr(10, 6), 0x32);  // label in (c3, c4, c5, c6)
    EXPECT_EQ(attr(11, 6), 0x1C);  // hot-key letter in the hot colour
    EXPECT_EQ(attr(12, 6), 0x32);
    EXPECT_EQ(attr(11, 7), 0x5E);  // bar on the active entry
    EXPECT_EQ(attr(10, 5), 0x17);  // entry 0 left in the text colour
}

TEST_F(HideColours, HotKeyOnInactiveEntryDrawsTheActiveBar) {
    EXPECT_EQ(hide({typed('s')}), 1);
    EXPECT_EQ(attr(11, 6), 0x5E);
    // Leaving it by hot key redraws it in the text colour, inactive or not.
    EXPECT_EQ(hide({typed('q')}), 2);
    EXPECT_EQ(attr(10, 6), 0x17);
    EXPECT_EQ(attr(11, 6), 0x1C);
}

TEST_F(HideColours, LeftAndRightReturnWithoutBar) {
    EXPECT_EQ(hide({key::kDown, key::kRight}), 77);
    EXPECT_EQ(menu_->selected, 1);
    EXPECT_EQ(attr(10, 6), 0x32);
    EXPECT_EQ(hide({key::kLeft}), 75);
}

}  // namespace
}  // namespace win1_test
