// Column menu selection: moves over the grid with wrap-around, hot keys, and what the bar and
// the scroll bar show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace win1_test {
namespace {

using namespace win1;

struct RollCase {
    const char* name;
    int entries;
    int start;
    std::vector<Key> keys;  // before Esc
    int selected;
};

std::ostream& operator<<(std::ostream& os, const RollCase& c) {
    return os << c.name;
}

// Entries six columns wide in a window of three rows and three columns: seven entries fill
// columns of 3, 3 and 1.
class RollMoves : public MenuTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollMoves, MoveTheBar) {
    const auto& c = GetParam();
    auto keys = c.keys;
    keys.push_back(key::kEsc);
    const Grid g = open_grid(c.entries, c.start, keys);
    auto& w = g.window;
    auto& m = g.menu;
    EXPECT_EQ(_menu_roll_fixed(*w, *m, 0, kBar.fore, kBar.bright, kBar.back, kBar.blink), -1);
    EXPECT_EQ(m->selected, c.selected);
    expect_cell_matches(*m, *w);
    expect_bar_on_selected(*m, *w);
    if (c.start != c.selected) {
        // The entry the bar left shows in the text colour again.
        const int x = 10 + c.start / 3 * 6;
        const int y = 5 + c.start % 3;
        EXPECT_EQ(attr(x, y), 0x17);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SevenInThreeRows, RollMoves,
    ::testing::Values(RollCase{"RightFromFourDoesNothing", 7, 4, {key::kRight}, 4},
                      RollCase{"RightFromThreeToSix", 7, 3, {key::kRight}, 6},
                      RollCase{"RightFromSixWrapsToZero", 7, 6, {key::kRight}, 0},
                      RollCase{"LeftFromOneDoesNothing", 7, 1, {key::kLeft}, 1},
                      RollCase{"LeftFromZeroToSix", 7, 0, {key::kLeft}, 6},
                      RollCase{"LeftFromFiveToTwo", 7, 5, {key::kLeft}, 2},
                      RollCase{"UpFromZeroWraps", 7, 0, {key::kUp}, 6},
                      RollCase{"DownFromSixWraps", 7, 6, {key::kDown}, 0},
                      RollCase{"UpFromTopOfColumn", 7, 3, {key::kUp}, 2},
                      RollCase{"DownFromBottomOfColumn", 7, 2, {key::kDown}, 3},
                      RollCase{"EndToLastColumnRowZero", 7, 1, {key::kEnd}, 6},
                      RollCase{"PgDnAsEnd", 7, 1, {key::kPgDn}, 6},
                      RollCase{"HomeAndPgUp", 7, 5, {key::kHome, key::kDown, key::kPgUp}, 0},
                      RollCase{"FunctionKeyKeepsPlace", 7, 4, {key::kF1}, 4},
                      RollCase{"DownThroughEverything", 7, 0, std::vector<Key>(8, key::kDown), 1},
                      RollCase{"EndWithFullColumns", 6, 0, {key::kEnd}, 5},
                      RollCase{"EndWithOneEntryInLastColumn", 4, 0, {key::kEnd}, 3},
                      RollCase{"SingleEntryEveryKey",
                               1,
                               0,
                               {key::kUp, key::kLeft, key::kEnd, key::kDown, key::kRight,
                                key::kPgDn, key::kHome},
                               0}),
    [](const auto& p) { return std::string(p.param.name); });

// Hot keys: 'A', 'b', 'C', 'a', 'E' on five entries in one column.
class RollHotKeys : public MenuTest {
  protected:
    RollHotKeys()
        : table_({make_menu_item(" Alpha ", "Alpha", 1, 'A'),
                  make_menu_item(" bravo ", "bravo", 1, 'b'),
                  make_menu_item(" Charl ", "Charl", 1, 'C'),
                  make_menu_item(" alpha ", "alpha", 1, 'a'),
                  make_menu_item(" Echo  ", "Echo", 1, 'E')}),
          w_(open_window(10, 5, 16, 9)),
          m_menu_(make_menu(table_)) {
        _menu_mapping(*w_, *m_menu_);
    }
    int16_t roll(std::vector<Key> keys, int16_t scroll_bar = 0) {
        feed(std::move(keys));
        return _menu_roll_fixed(*w_, *m_menu_, scroll_bar, kBar.fore, kBar.bright, kBar.back,
                                kBar.blink);
    }
    MenuTable table_;
    std::unique_ptr<TextWindow> w_;
    std::unique_ptr<Menu> m_menu_;
};

TEST_F(RollHotKeys, EitherCaseAndEarlierEntryWins) {
    struct Case {
        char typed;
        int16_t result;
    };
    for (const Case c : {Case{'a', 0}, Case{'A', 0}, Case{'B', 1}, Case{'c', 2}, Case{'e', 4}}) {
        select(*m_menu_, *w_, 2);
        EXPECT_EQ(roll({typed(c.typed)}), c.result) << c.typed;
        EXPECT_EQ(m_menu_->selected, c.result);
        expect_cell_matches(*m_menu_, *w_);
        expect_bar_on_selected(*m_menu_, *w_);
    }
}

TEST_F(RollHotKeys, NoMatchChangesNothing) {
    select(*m_menu_, *w_, 3);
    EXPECT_EQ(roll({typed('z'), typed('1'), key::kEsc}), -1);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(m_menu_->selected, 3);
    expect_cell_matches(*m_menu_, *w_);
    expect_bar_on_selected(*m_menu_, *w_);
}

TEST_F(RollHotKeys, HotKeyReturnsAtOnceAndLeavesTheOldEntryMarked) {
    select(*m_menu_, *w_, 0);
    EXPECT_EQ(roll({typed('e'), key::kEsc}), 4);
    EXPECT_EQ(keys_left(), 1u);  // no Enter needed
    EXPECT_EQ(row_text(10, 5, 7), " Alpha ");
    EXPECT_EQ(attr(10, 5), 0x17);
    EXPECT_EQ(attr(11, 5), 0x1C);  // its hot-key letter marked again
    EXPECT_EQ(attr(12, 5), 0x17);
    expect_bar_on_selected(*m_menu_, *w_);
}

TEST_F(RollHotKeys, ScrollBarShowsThePositionBeforeAHotKey) {
    select(*m_menu_, *w_, 0);
    EXPECT_EQ(roll({typed('e')}, 1), 4);
    // 1 / 5 of a track of two rows: the thumb is on the track's first row.
    EXPECT_EQ(cell(16, 6), (Cell{0xB0, 0xCF}));
    // (The up arrow's cell was covered again by entry 0's label when the bar left it.)
    EXPECT_EQ(cell(16, 9), (Cell{0x19, 0xA0}));
    // Drawn again on the next call, the scroll bar shows entry 4 of 5.
    EXPECT_EQ(roll({key::kEnter}, 1), 4);
    EXPECT_EQ(cell(16, 8), (Cell{0xB0, 0xCF}));
    EXPECT_EQ(cell(16, 6), (Cell{0xB0, 0x17}));
}

TEST_F(MenuTest, EmptyMenuReturnsEscapeWithoutReadingKeys) {
    const MenuTable table(std::vector<MenuItem>{});
    const auto w = open_window(10, 5, 20, 8);
    auto m = make_menu(table);
    EXPECT_EQ(m->item_count, 0);
    feed({key::kEnter});
    EXPECT_EQ(_menu_roll_fixed(*w, *m, 1, 0, 0, 7, 0), -1);
    EXPECT_EQ(_menu_pull_fixed(*w, *m, 1, 0, 0, 7, 0), -1);
    EXPECT_EQ(_menu_jump_fixed(*w, *m, 1, 0, 0, 7, 0), -1);
    EXPECT_EQ(_menu_unroll_page(*w, *m, 1, 0, 0, 7, 0), -1);
    EXPECT_EQ(_menu_no_rule(*w, *m, 1, 0, 0, 7, 0), -1);
    EXPECT_EQ(keys_left(), 1u);
}

}  // namespace
}  // namespace win1_test
