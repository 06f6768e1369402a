// Menu records, the column layout drawn by _menu_mapping, and resizing a menu's window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace win1_test {
namespace {

using namespace win1;

// Seven entries of width 5 ("Ab.b."-like labels with the hot key twice) in three rows.
MenuTable twice_marked();

// Both _menu_create calls with a list whose first pointer is null, and with no list at all, must
// give an empty menu, so a null pointer ends the count. The full table gives seven. The hot colour
// goes before the text colour in the arguments: 4, 1, 2, 0 is red, bright, on green, hence 2Ch.
TEST_F(MenuTest, CreateCountsEntriesAndTakesHotColourFirst) {
    const auto table = twice_marked();
    // Hot keys red on green (2Ch), the rest white on blue (17h).
    const auto m = _menu_create(table.pointers.data(), 4, 1, 2, 0, 7, 0, 1, 0);
    EXPECT_EQ(m->item_count, 7);
    const auto w = open_window(10, 5, 24, 7);  // three whole columns
    _menu_mapping(*w, *m);
    EXPECT_EQ(row_text(10, 5, 15), "0a.a 3d.d 6g.g ");
    EXPECT_EQ(attr(10, 5), 0x17);
    // Columns are five cells wide, so entry 0 starts at 10 and entry 6, the third column's first,
    // at 20. The hot key is each label's second character, which puts the marks at 11 and 21.
    EXPECT_EQ(attr(11, 5), 0x2C);
    EXPECT_EQ(attr(21, 5), 0x2C);
    EXPECT_EQ(row_text(20, 6, 5), "     ");  // no eighth entry
    // The selection starts on the first entry.
    feed({key::kEnter});
    EXPECT_EQ(_menu_roll_fixed(*w, *m, 0, 0, 0, 7, 0), 0);

    // An array holding just the end marker and a null array pointer are separate paths to the same
    // count of 0.
    const std::array<const MenuItem*, 1> empty{nullptr};
    EXPECT_EQ(_menu_create(empty.data(), 0, 0, 0, 0, 0, 0, 0, 0)->item_count, 0);
    EXPECT_EQ(_menu_create(nullptr, 0, 0, 0, 0, 0, 0, 0, 0)->item_count, 0);
}

// The cut applies to the label as stored, not to the window: 79 columns would hold all 70
// characters, yet cell 60 is blank.
TEST_F(MenuTest, TextsAreCutTo59Characters) {
    const MenuTable table({make_menu_item(std::string(70, 'x'), "bar", 2, 'y', 0)});
    const auto w = open_window(1, 5, 79, 5);
    auto m = make_menu(table);
    _menu_mapping(*w, *m);
    EXPECT_EQ(row_text(1, 5, 60), std::string(59, 'x') + " ");
    // The bar shows its own text at its offset.
    feed({key::kEnter});
    EXPECT_EQ(_menu_roll_fixed(*w, *m, 0, 0, 0, 7, 0), 0);
    // The bar's offset counts from the entry's left edge, so offset 2 in a window starting at
    // column 1 puts "bar" at column 3, over the label's x's.
    EXPECT_EQ(row_text(3, 5, 3), "bar");
    EXPECT_EQ(attr(3, 5), 0x70);
}

MenuTable twice_marked() {
    std::vector<MenuItem> entries;
    for (int k = 0; k < 7; ++k) {
        const char hot = static_cast<char>('a' + k);
        const std::string label{static_cast<char>('0' + k), hot, '.', hot, ' '};
        entries.push_back(make_menu_item(label, label, 0, hot));
    }
    return MenuTable(std::move(entries));
}

TEST_F(MenuTest, MappingFillsWholeColumnsThenCutsTheNext) {
    // The pattern makes the blank cells checked below meaningful: they can be blank only because
    // the mapping cleared them.
    fill_pattern();
    const auto table = twice_marked();
    const auto w = open_window(10, 5, 22, 7);  // 13 columns: two whole, three cells of a third
    auto m = make_menu(table);
    _menu_mapping(*w, *m);
    // Entries run down the three rows before moving right, so the top row holds 0, 3 and 6. The
    // third column starts at 20 and the window ends at 22, which leaves room for "6g." alone.
    EXPECT_EQ(row_text(10, 5, 13), "0a.a 3d.d 6g.");
    EXPECT_EQ(row_text(10, 6, 13), "1b.b 4e.e    ");
    EXPECT_EQ(row_text(10, 7, 13), "2c.c 5f.f    ");
    // Whole columns: only the first occurrence of the hot key is marked.
    EXPECT_EQ(attr(11, 5), 0x1C);
    // Column 13 holds the second 'a' of entry 0, four cells into the label; it stays in the text
    // colour 17h.
    EXPECT_EQ(attr(13, 5), 0x17);
    // The cut column: every occurrence is.
    EXPECT_EQ(attr(21, 5), 0x1C);
    EXPECT_EQ(attr(20, 5), 0x17);
    // The rest of the window is cleared in its background.
    EXPECT_EQ(cell(20, 6), (Cell{' ', 0x10}));
    EXPECT_EQ(cell(22, 7), (Cell{' ', 0x10}));
}

// The window is three cells wide and a label five, so not even one whole column fits and each
// label is cut. Drawing starts at the menu's first field: with first = 2 the two rows show entries
// 2 and 3.
TEST_F(MenuTest, MappingInNarrowWindowCutsEachEntry) {
    const auto table = twice_marked();
    const auto w = open_window(10, 5, 12, 6);
    auto m = make_menu(table);
    m->first = 2;
    _menu_mapping(*w, *m);
    EXPECT_EQ(row_text(10, 5, 3), "2c.");
    EXPECT_EQ(row_text(10, 6, 3), "3d.");
    // The label "2c.c " would put its second 'c' at column 13, one past the window's right edge.
    EXPECT_NE(cell(13, 5).ch, 'c');
}

// The search for the letter to mark minds case: 'q' does not match the 'Q' in "Quit". Matching a
// typed key is looser and takes either case.
TEST_F(MenuTest, MappingMarksNothingWhenTheHotKeyIsNotInTheLabel) {
    const MenuTable table({make_menu_item("Quit", "Quit", 0, 'q')});
    const auto w = open_window(10, 5, 20, 5);
    auto m = make_menu(table);
    _menu_mapping(*w, *m);
    for (int x = 10; x < 14; ++x) EXPECT_EQ(attr(x, 5), 0x17);
}

// The column width comes from the first label, with one cell as the least, so an empty label
// cannot give columns of no width. With one row and three columns, Right moves one entry at a
// time, and bar_x counts cells from the window's left: two columns of one cell give 2.
TEST_F(MenuTest, EmptyFirstLabelGivesColumnsOneCellWide) {
    const MenuTable table({make_menu_item("", "", 0, 'a'), make_menu_item("b", "b", 0, 'b'),
                           make_menu_item("c", "c", 0, 'c')});
    const auto w = open_window(10, 5, 12, 5);
    auto m = make_menu(table);
    _menu_mapping(*w, *m);
    EXPECT_EQ(row_text(10, 5, 3), " bc");
    feed({key::kRight, key::kRight, key::kEnter});
    EXPECT_EQ(_menu_roll_fixed(*w, *m, 0, 0, 0, 7, 0), 2);
    EXPECT_EQ(m->bar_x, 2);
}

// The window's top-left is fixed at (10, 5), so a case gives just the right and bottom edges,
// before and after a single key.
struct SizeCase {
    const char* name;
    int right, bottom;
    Key key;
    int want_right, want_bottom;
};

std::ostream& operator<<(std::ostream& os, const SizeCase& c) {
    return os << c.name;
}

class MenuSize : public MenuTest, public ::testing::WithParamInterface<SizeCase> {};

// One key is applied, then Enter ends the loop with its ASCII code 13. The window, the frame
// around it and the saved screen beneath must all agree on the new size.
TEST_P(MenuSize, StepsAndLimits) {
    const auto& c = GetParam();
    fill_pattern();
    const auto background = screen();
    const auto table = MenuTable::numbered(9, 5);
    const auto w = open_window(10, 5, c.right, c.bottom);
    auto frame = _frame_create(9, 4, static_cast<int16_t>(c.right + 1),
                               static_cast<int16_t>(c.bottom + 1), 1, "", 7, 0, 1, 0, 7, 0, 1, 0);
    auto m = make_menu(table);
    // These three are set by hand, as for entry 4 in rows of three with columns of five cells.
    // Resizing must hand them back unchanged, whatever the new row count.
    m->selected = 4;
    m->bar_x = 5;
    m->bar_y = 1;
    feed({c.key, key::kEnter});
    EXPECT_EQ(_menu_size(*w, 1, *m, frame.get()), 13);
    EXPECT_EQ(w->right, c.want_right);
    EXPECT_EQ(w->bottom, c.want_bottom);
    EXPECT_EQ(frame->right, c.want_right + 1);
    EXPECT_EQ(frame->bottom, c.want_bottom + 1);
    EXPECT_EQ((std::array{m->selected, m->bar_x, m->bar_y}), (std::array<int16_t, 3>{4, 5, 1}));
    EXPECT_EQ(row_text(10, 5, 5), "e0   ");  // the menu drawn again
    EXPECT_EQ(cell(9, 4).ch, 0xDA);          // and the frame
    _window_close(*w, 1);
    // The screen is whole again only if the saved cells were kept in step with the resized window,
    // its frame included.
    EXPECT_EQ(screen(), background);
}

// The edges stop at column 79 and row 24 so that the frame still fits on column 80 and row 25. The
// smallest width is one menu column: 10 to 14 is five cells, the label width, so Left does nothing
// there. The smallest height is one row.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuSize,
    ::testing::Values(SizeCase{"UpTakesARow", 19, 8, key::kUp, 19, 7},
                      SizeCase{"UpOnOneRowDoesNothing", 19, 5, key::kUp, 19, 5},
                      SizeCase{"DownAddsARow", 19, 8, key::kDown, 19, 9},
                      SizeCase{"DownStopsAtRow24", 19, 24, key::kDown, 19, 24},
                      SizeCase{"LeftTakesAColumn", 19, 8, key::kLeft, 18, 8},
                      SizeCase{"LeftOnColumnWidthDoesNothing", 14, 8, key::kLeft, 14, 8},
                      SizeCase{"RightAddsAColumn", 19, 8, key::kRight, 20, 8},
                      SizeCase{"RightStopsAtColumn79", 79, 8, key::kRight, 79, 8},
                      SizeCase{"OtherKeyDoesNothing", 19, 8, key::kF1, 19, 8}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace win1_test
