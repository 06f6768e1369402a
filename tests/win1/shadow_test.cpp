// Shadows: the attribute rule, and which cells each band darkens at the screen's edges.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

struct ShadowAttributeCase {
    uint8_t before, after;
};

class ShadowAttribute : public ::testing::TestWithParam<ShadowAttributeCase> {};

// The cases fit one rule. The foreground loses its intensity bit. A background with the top bit
// set keeps its colour without that bit, while a background without it turns black. A result of 0
// becomes 07h, so text never vanishes into black.
TEST_P(ShadowAttribute, Darkens) {
    EXPECT_EQ(shadow_attribute(GetParam().before), GetParam().after);
}

// Traced: 9Fh loses both high bits and gives 17h; 1Fh has no top bit, so its blue goes to black
// and leaves 07h; 80h would give 00h and is raised to 07h.
INSTANTIATE_TEST_SUITE_P(
    Rule, ShadowAttribute,
    ::testing::Values(ShadowAttributeCase{0xF0, 0x70}, ShadowAttributeCase{0x70, 0x07},
                      ShadowAttributeCase{0x1F, 0x07}, ShadowAttributeCase{0x4E, 0x06},
                      ShadowAttributeCase{0x00, 0x07}, ShadowAttributeCase{0x80, 0x07},
                      ShadowAttributeCase{0x9F, 0x17}, ShadowAttributeCase{0xCF, 0x47},
                      ShadowAttributeCase{0x07, 0x07}, ShadowAttributeCase{0x08, 0x07}));

using CellSet = std::set<std::pair<int, int>>;

// Columns x0..x1 of rows y0..y1.
void add_block(CellSet& s, int x0, int x1, int y0, int y1) {
    // Both ends are included. When x0 is greater than x1 the inner loop never runs, which is how a
    // case states that a band is absent.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    }
}

// Columns and rows count from 1, as on the screen.
struct BandCase {
    Rect window;
    int16_t framed;
    // right band columns and rows, then bottom band columns and row; empty when x0 > x1
    int right_x0, right_x1, right_y0, right_y1;
    int bottom_x0, bottom_x1, bottom_y;
};

class ShadowBands : public TextScreenTest, public ::testing::WithParamInterface<BandCase> {};

// The window is created but not opened, so nothing but the shadow touches the screen. Each of the
// 80 by 25 cells is checked, inside the window as well: a cell is either in a band, with 4Eh
// turned to 06h, or still 4Eh, and the character is kept in both.
TEST_P(ShadowBands, DarkenExactlyTheBandCellsOnce) {
    const auto& c = GetParam();
    fill_screen('x', 0x4E);
    const auto w =
        _window_create(c.window.left, c.window.top, c.window.right, c.window.bottom, 1, 0);
    _window_shadow(*w, c.framed);
    CellSet expected;
    add_block(expected, c.right_x0, c.right_x1, c.right_y0, c.right_y1);
    add_block(expected, c.bottom_x0, c.bottom_x1, c.bottom_y, c.bottom_y);
    CellSet darkened;
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            const Cell got = cell(x, y);
            EXPECT_EQ(got.ch, 'x');
            if (got.attr == 0x06)
                darkened.insert({x, y});
            else
                EXPECT_EQ(got.attr, 0x4E) << x << "," << y;  // not darkened twice
        }
    }
    EXPECT_EQ(darkened, expected);
}

// A frame pushes the shadow one cell further out. Framed, the right band takes columns right+2 and
// right+3 and the bottom band left+1 to right+1; bare, they are right+1 and right+2, and left+2 to
// right. Bands are clipped, not shifted: with right = 78 and a frame, columns 80 and 81 leave just
// 80, and with right = 79 the band is gone.
INSTANTIATE_TEST_SUITE_P(
    Edges, ShadowBands,
    ::testing::Values(
        // framed: right band rows top..bottom+2, bottom band on bottom+2
        BandCase{{10, 5, 20, 8}, 1, 22, 23, 5, 10, 11, 21, 10},
        BandCase{{4, 3, 77, 3}, 1, 79, 80, 3, 5, 5, 78, 5},
        BandCase{{10, 5, 78, 10}, 1, 80, 80, 5, 12, 11, 79, 12},
        BandCase{{10, 5, 79, 10}, 1, 1, 0, 0, 0, 11, 80, 12},    // no right band
        BandCase{{10, 20, 40, 24}, 1, 42, 43, 20, 25, 1, 0, 0},  // rows past 25 left alone
        BandCase{{10, 20, 40, 23}, 1, 42, 43, 20, 25, 11, 41, 25},
        // bare: right band rows top+1..bottom+1, bottom band on bottom+1
        BandCase{{10, 5, 20, 8}, 0, 21, 22, 6, 9, 12, 20, 9},
        BandCase{{10, 5, 79, 24}, 0, 80, 80, 6, 25, 12, 79, 25},
        BandCase{{10, 5, 80, 25}, 0, 1, 0, 0, 0, 1, 0, 0}));

class ShadowTwice : public TextScreenTest {};

// Shadowing is not idempotent: each call darkens what is on the screen, F0h to 70h and then 70h to
// 07h. A caller that redraws must restore the cells first. Cell (22, 6) lies in the right band and
// (15, 10) in the bottom one.
TEST_F(ShadowTwice, DarkensTheSameCellsAgain) {
    fill_screen(0xB1, 0xF0);
    const auto w = _window_create(10, 5, 20, 8, 1, 0);
    _window_shadow(*w, 1);
    EXPECT_EQ(attr(22, 6), 0x70);
    EXPECT_EQ(attr(15, 10), 0x70);
    _window_shadow(*w, 1);
    EXPECT_EQ(attr(22, 6), 0x07);
    EXPECT_EQ(attr(15, 10), 0x07);
    EXPECT_EQ(cell(22, 6).ch, 0xB1);
}

}  // namespace
}  // namespace win1_test
