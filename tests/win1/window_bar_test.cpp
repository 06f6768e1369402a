// The scroll bar's cells, and the pager's positions as the scroll bar and the rows show them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

// Track and thumb share the character B0h; the attribute alone tells them apart, so whole cells
// are compared.
constexpr Cell kTrack{0xB0, 0x17};
constexpr Cell kThumb{0xB0, 0xCF};
constexpr Cell kUpArrow{0x18, 0xA0};
constexpr Cell kDownArrow{0x19, 0xA0};
constexpr Cell kOneRow{0x1A, 0xA0};

// The thumb's row counts from 0 at the window's top, where the up arrow sits, so 1 is the first
// row of the track.
struct BarCase {
    const char* name;
    int height;
    double fraction;
    int thumb;  // row of the thumb from the window's top; -1 for none
};

std::ostream& operator<<(std::ostream& os, const BarCase& c) {
    return os << c.name;
}

class ScrollBar : public TextScreenTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ScrollBar, DrawsArrowsTrackAndThumb) {
    const auto& c = GetParam();
    fill_pattern();
    const auto before = screen();
    const auto w = _window_create(10, 5, 20, static_cast<int16_t>(5 + c.height - 1), 1, 0);
    _window_bar(*w, c.fraction);

    // The later choices override the earlier ones: an arrow wins over the thumb, and a single row
    // takes its own arrow character in place of both.
    for (int row = 0; row < c.height; ++row) {
        Cell want = kTrack;
        if (row == c.thumb) want = kThumb;
        if (row == 0) want = c.height == 1 ? kOneRow : kUpArrow;
        if (row == c.height - 1 && c.height > 1) want = kDownArrow;
        EXPECT_EQ(cell(20, 5 + row), want) << "row " << row;
    }
    // Nothing else changes: only the window's last column is the bar.
    auto after = screen();
    // The screen is two bytes per cell, character then attribute, 80 cells to a row. Column 20 of
    // row 5 + row has cell index (5 + row - 1) * 80 + 19; for the first row that is 339, byte 678.
    // Putting the old bytes back removes the bar from the comparison.
    for (int row = 0; row < c.height; ++row) {
        const auto at = static_cast<size_t>(((5 + row - 1) * 80 + 19) * 2);
        after[at] = before[at];
        after[at + 1] = before[at + 1];
    }
    EXPECT_EQ(after, before);
}

// The thumb rows fit 1 plus the whole part of fraction * (height - 3), with no thumb below three
// rows. Ten rows at 0.5 give 3.5, so row 4. Thirteen rows show why precision matters: 0.7 as a
// double gives 7 and row 8, while the single-precision value is slightly below 0.7, gives 6 and
// lands on row 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollBar,
    ::testing::Values(
        BarCase{"OneRowIsAnArrowOnly", 1, 0.5, -1}, BarCase{"TwoRowsAtStart", 2, 0.0, -1},
        BarCase{"TwoRowsAtEnd", 2, 1.0, -1}, BarCase{"TwoRowsHalfway", 2, 0.5, -1},
        BarCase{"ThreeRowsThumbAlwaysInMiddle", 3, 1.0, 1}, BarCase{"TenRowsHalf", 10, 0.5, 4},
        BarCase{"TenRowsStart", 10, 0.0, 1}, BarCase{"TenRowsEndOnLastTrackRow", 10, 1.0, 8},
        BarCase{"ThirteenRowsDoubleSeventyPercent", 13, 0.7, 8},
        BarCase{"ThirteenRowsSingleSeventyPercent", 13, static_cast<double>(0.7f), 7}),
    [](const auto& p) { return std::string(p.param.name); });

// A numbered list of `n` lines, ended by an empty one.
struct LineTable {
    // The pointers are taken in a second loop, once texts has stopped growing: a reallocation
    // would move the strings and could leave earlier pointers dangling. For the same reason a copy
    // of this object would still point into the original's strings.
    explicit LineTable(int n) {
        for (int i = 0; i < n; ++i) texts.push_back("line " + std::to_string(i));
        for (const auto& t : texts) pointers.push_back(t.c_str());
        pointers.push_back("");
    }
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
};

// The first line is the pager's whole position; both the rows and the thumb are checked against
// it.
struct PageCase {
    const char* name;
    int lines;
    int height;
    std::vector<Key> keys;  // before Enter
    int first;              // the line on the top row afterwards; -1 for a blank row
    int thumb;
};

std::ostream& operator<<(std::ostream& os, const PageCase& c) {
    return os << c.name;
}

class Pager : public TextScreenTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Pager, KeysSetTheFirstLine) {
    const auto& c = GetParam();
    const LineTable table(c.lines);
    // The window is 26 columns wide, 5 to 30. The scroll bar takes column 30, so the rows are read
    // over 25 columns.
    const auto w = _window_create(5, 3, 30, static_cast<int16_t>(3 + c.height - 1), 1, 0);
    _window_open(*w, 0);
    auto keys = c.keys;
    keys.push_back(key::kEnter);
    feed(keys);
    EXPECT_EQ(_window_page(*w, table.pointers.data(), 7, 1, 1, 0), 13);

    const std::string top = row_text(5, 3, 8);
    if (c.first < 0) {
        EXPECT_EQ(top, std::string(8, ' '));
    } else {
        EXPECT_EQ(top, ("line " + std::to_string(c.first) + "   ").substr(0, 8));
    }
    EXPECT_EQ(attr(5, 3), 0x1F);
    // Rows past the list's end are blank in the text's colours.
    const int shown = std::max(c.first < 0 ? 0 : c.lines - c.first, 0);
    // With 10 lines and first = 6, four rows are filled and the fifth is checked as blank.
    for (int row = shown; row < c.height; ++row) {
        EXPECT_EQ(row_text(5, 3 + row, 25), std::string(25, ' ')) << "row " << row;
        EXPECT_EQ(attr(5, 3 + row), 0x1F);
    }
    // The thumb's place follows first / lines: 6 / 10 over five rows gives 1 plus the whole part
    // of 1.2, row 2.
    EXPECT_EQ(cell(30, 3 + c.thumb), kThumb);
}

std::vector<Key> repeat(Key k, int n) {
    return std::vector<Key>(static_cast<size_t>(n), k);
}

// Taking the first list by value lets it be extended and returned without touching the caller's.
std::vector<Key> join(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The last position is lines - height + 1, which leaves one blank row: 10 - 5 + 1 = 6 and 100 - 13
// + 1 = 88. A list shorter than the window stays at 0. A page is the full height: five PgDn of 13
// and five Down reach 70. Its thumb on row 7, not 8, matches the single-precision fraction in the
// scroll bar cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pager,
    ::testing::Values(
        PageCase{"StartsAtTop", 10, 5, {}, 0, 1},
        PageCase{"EndShowsLastLinesAndABlankRow", 10, 5, {key::kEnd}, 6, 2},
        PageCase{"DownStopsAtLastPosition", 10, 5, repeat(key::kDown, 9), 6, 2},
        PageCase{"DownOnce", 10, 5, {key::kDown}, 1, 1},
        PageCase{"PageDownOnce", 10, 5, {key::kPgDn}, 5, 2},
        PageCase{"PageDownTwiceStopsAtLastPosition", 10, 5, {key::kPgDn, key::kPgDn}, 6, 2},
        PageCase{"PageUpFromEnd", 10, 5, {key::kEnd, key::kPgUp}, 1, 1},
        PageCase{"PageUpStopsAtZero", 10, 5, {key::kEnd, key::kPgUp, key::kPgUp}, 0, 1},
        PageCase{"UpStopsAtZero", 10, 5, {key::kUp}, 0, 1},
        PageCase{"HomeFromEnd", 10, 5, {key::kEnd, key::kHome}, 0, 1},
        PageCase{"OtherKeysChangeNothing", 10, 5, {key::kDown, key::kF1, typed('x')}, 1, 1},
        PageCase{"ShortListEnd", 3, 5, {key::kEnd}, 0, 1},
        PageCase{"ShortListDown", 3, 5, {key::kDown}, 0, 1},
        PageCase{"ShortListPageDown", 3, 5, {key::kPgDn}, 0, 1},
        PageCase{"EmptyListStaysAtTop", 0, 5, {key::kEnd, key::kDown, key::kPgDn}, -1, 1},
        PageCase{"SeventyOfHundredInThirteenRows", 100, 13,
                 join(repeat(key::kPgDn, 5), repeat(key::kDown, 5)), 70, 7},
        PageCase{"HundredLinesEnd", 100, 13, {key::kEnd}, 88, 9}),
    [](const auto& p) { return std::string(p.param.name); });

// The result is the ASCII code of the key that ended the loop, 27 for Esc and 13 for Enter; Down
// does not end it.
TEST_F(TextScreenTest, PagerReturnsEscape) {
    const LineTable table(4);
    const auto w = _window_create(5, 3, 30, 7, 1, 0);
    _window_open(*w, 0);
    feed({key::kDown, key::kEsc});
    EXPECT_EQ(_window_page(*w, table.pointers.data(), 7, 0, 1, 0), 27);
}

// Each string is one row of a window five cells wide. A line feed ends the row's text, so "def"
// appears nowhere, and a long line is cut at the right edge with no wrap.
TEST_F(TextScreenTest, FixedLinesStopAtLineFeedAndRightEdge) {
    fill_pattern();
    const auto kept = cell(14, 4);
    const auto past_edge = cell(15, 5);
    const std::array<const char*, 3> lines{"abc\ndef", "a long line", ""};
    const auto w = _window_create(10, 4, 14, 7, 1, 0);
    _window_fixed(*w, lines.data(), 2, 1, 0, 0);
    EXPECT_EQ(row_text(10, 4, 3), "abc");
    // The fill pattern steps the character by one from cell to cell, so column 13 must still hold
    // one less than column 14.
    EXPECT_EQ(cell(13, 4).ch, kept.ch - 1);  // after a short line the cells keep what they had
    EXPECT_EQ(cell(14, 4), kept);
    EXPECT_EQ(row_text(10, 5, 5), "a lon");
    EXPECT_EQ(attr(14, 5), 0x0A);
    EXPECT_EQ(cell(15, 5), past_edge);
    // Rows after the end of the list are cleared in the text's colours, unlike the tail of a short
    // line.
    for (int y = 6; y <= 7; ++y) {
        EXPECT_EQ(row_text(10, y, 5), "     ");
        EXPECT_EQ(attr(10, y), 0x0A);
    }
}

}  // namespace
}  // namespace win1_test
