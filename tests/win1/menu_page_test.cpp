// The paged column menu: moves over the page, scrolling by an entry, a column or a page, and no
// wrap-around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace win1_test {
namespace {

using namespace win1;

struct PageCase {
    const char* name;
    int entries;
    int first, start;
    std::vector<Key> keys;  // before Esc
    int want_first, want_selected;
    int column, row;  // the bar's cell afterwards
};

std::ostream& operator<<(std::ostream& os, const PageCase& c) {
    return os << c.name;
}

// Entries four columns wide in a window of four rows and ten columns: two whole columns (a page
// of eight) and two cells of a third.
class PageMoves : public MenuTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageMoves, MoveAndScroll) {
    const auto& c = GetParam();
    const auto table = MenuTable::numbered(c.entries, 4);
    const auto w = open_window(10, 5, 19, 8);
    auto m = make_menu(table);
    m->first = static_cast<int16_t>(c.first);
    select(*m, *w, c.start);
    _menu_mapping(*w, *m);
    auto keys = c.keys;
    keys.push_back(key::kEsc);
    feed(keys);
    EXPECT_EQ(_menu_unroll_page(*w, *m, 0, kBar.fore, kBar.bright, kBar.back, kBar.blink), -1);
    EXPECT_EQ(m->first, c.want_first);
    EXPECT_EQ(m->selected, c.want_selected);
    EXPECT_EQ(m->bar_x, c.column * 4);
    EXPECT_EQ(m->bar_y, c.row);
    expect_cell_matches(*m, *w);
    expect_bar_on_selected(*m, *w);
    // The page on the screen starts at `first`.
    const std::string top = "e" + std::to_string(c.want_first);
    if (c.want_first != c.want_selected) {
        EXPECT_EQ(row_text(10, 5, 4), (top + "   ").substr(0, 4));
    }
}

INSTANTIATE_TEST_SUITE_P(
    NineInFourRows, PageMoves,
    ::testing::Values(
        PageCase{"RightFromTopOfLastColumnScrollsByColumn", 9, 0, 4, {key::kRight}, 4, 8, 1, 0},
        PageCase{"RightToLastEntryAboveTheBar", 9, 0, 5, {key::kRight}, 4, 8, 1, 0},
        PageCase{"RightWithinPage", 9, 0, 1, {key::kRight}, 0, 5, 1, 1},
        PageCase{"RightWithLastEntryOnPage", 9, 1, 6, {key::kRight}, 1, 8, 1, 3},
        PageCase{"DownOnBottomRowScrollsByEntry", 9, 0, 3, {key::kDown}, 1, 4, 0, 3},
        PageCase{"DownOnBottomRowOfLastPage", 9, 1, 4, {key::kDown}, 1, 5, 1, 0},
        PageCase{"DownOnLastEntryDoesNothing", 9, 1, 8, {key::kDown}, 1, 8, 1, 3},
        PageCase{"UpOnTopRowScrollsBack", 9, 1, 5, {key::kUp}, 0, 4, 1, 0},
        PageCase{"UpOnTopRowToPreviousColumn", 9, 0, 4, {key::kUp}, 0, 3, 0, 3},
        PageCase{"UpOnEntryZeroDoesNothing", 9, 0, 0, {key::kUp}, 0, 0, 0, 0},
        PageCase{"PageDownNearEndMakesSelectedFirst", 9, 0, 2, {key::kPgDn}, 2, 2, 0, 0},
        PageCase{"EndAfterThat", 9, 0, 2, {key::kPgDn, key::kEnd}, 1, 8, 1, 3},
        PageCase{"PageUpWithFirstBelowPageGoesHome", 9, 1, 5, {key::kPgUp}, 0, 0, 0, 0},
        PageCase{"LeftInFirstColumnNearTopGoesHome", 9, 1, 2, {key::kLeft}, 0, 0, 0, 0},
        PageCase{"LeftScrollsByColumn", 9, 4, 5, {key::kLeft}, 0, 1, 0, 1},
        PageCase{"LeftWithinPage", 9, 0, 5, {key::kLeft}, 0, 1, 0, 1},
        PageCase{"HomeFromLastPage", 9, 1, 7, {key::kHome}, 0, 0, 0, 0},
        PageCase{"LettersDoNothing", 9, 0, 1, {typed('e'), typed('x')}, 0, 1, 0, 1},
        PageCase{"PageDownByAWholePage", 20, 0, 1, {key::kPgDn}, 8, 9, 0, 1},
        PageCase{"PageUpByAWholePage", 20, 8, 9, {key::kPgUp}, 0, 1, 0, 1},
        PageCase{"EndOnLongMenu", 20, 0, 0, {key::kEnd}, 12, 19, 1, 3},
        PageCase{"PageDownInMenuThatFits", 5, 0, 2, {key::kPgDn, key::kEnd}, 2, 4, 0, 2},
        PageCase{"DownWalksEveryEntryWithoutWrap", 9, 0, 0, std::vector<Key>(12, key::kDown), 1, 8,
                 1, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuTest, PageEnterReturnsSelectedAndLeftEntriesLoseTheirMarking) {
    std::vector<MenuItem> entries;
    for (int k = 0; k < 9; ++k) {
        entries.push_back(
            make_menu_item("x" + std::to_string(k) + "  ", "x" + std::to_string(k), 0, 'x'));
    }
    const MenuTable table(std::move(entries));
    const auto w = open_window(10, 5, 19, 8);
    auto m = make_menu(table);
    _menu_mapping(*w, *m);
    EXPECT_EQ(attr(10, 6), 0x1C);  // entry 1's hot-key letter, marked by the drawing
    feed({key::kDown, key::kDown, key::kEnter});
    EXPECT_EQ(_menu_unroll_page(*w, *m, 0, kBar.fore, kBar.bright, kBar.back, kBar.blink), 2);
    EXPECT_EQ(attr(10, 6), 0x17);  // left by the bar: plain label only
    EXPECT_EQ(attr(10, 8), 0x1C);  // never under the bar: still marked
    EXPECT_EQ(m->first, 0);
}

}  // namespace
}  // namespace win1_test
