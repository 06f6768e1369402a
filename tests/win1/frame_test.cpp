// Frames: the border characters of every style, the drawing order where cells coincide, and
// titles that fit and that do not.
#include <gtest/gtest.h>

#include <string>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

// A style number and the seven characters it must draw. One side character serves both the left
// and the right edge.
struct StyleCase {
    int16_t style;
    // top left, top, top right, side, bottom left, bottom, bottom right
    uint8_t tl, t, tr, s, bl, b, br;
};

class FrameStyles : public TextScreenTest, public ::testing::WithParamInterface<StyleCase> {};

// The frame covers columns 10 to 14 and rows 5 to 8. The screen is first filled with dots in
// another colour, so a write inside the frame or just beyond its edges shows up as a changed cell.
TEST_P(FrameStyles, BorderCharactersInTheBorderColour) {
    const auto& c = GetParam();
    fill_screen('.', 0x07);
    const auto f = _frame_create(10, 5, 14, 8, c.style, "", 8, 1, 1, 0, 7, 1, 1, 0);
    _frame_mapping(*f);
    // The second colour group, 7, 1, 1, 0, is the border's: 7 + 8 + 1 * 16 = 1Fh. The first group
    // is for the title, which is empty here.
    const uint8_t a = 0x1F;
    EXPECT_EQ(cell(10, 5), (Cell{c.tl, a}));
    EXPECT_EQ(cell(14, 5), (Cell{c.tr, a}));
    EXPECT_EQ(cell(10, 8), (Cell{c.bl, a}));
    EXPECT_EQ(cell(14, 8), (Cell{c.br, a}));
    for (int x = 11; x <= 13; ++x) {
        EXPECT_EQ(cell(x, 5), (Cell{c.t, a}));
        EXPECT_EQ(cell(x, 8), (Cell{c.b, a}));
    }
    for (int y = 6; y <= 7; ++y) {
        EXPECT_EQ(cell(10, y), (Cell{c.s, a}));
        EXPECT_EQ(cell(14, y), (Cell{c.s, a}));
        for (int x = 11; x <= 13; ++x) EXPECT_EQ(cell(x, y), (Cell{'.', 0x07}));  // inside
    }
    EXPECT_EQ(cell(9, 5), (Cell{'.', 0x07}));
    EXPECT_EQ(cell(15, 8), (Cell{'.', 0x07}));
    EXPECT_EQ(cell(12, 9), (Cell{'.', 0x07}));
}

// Styles 1 to 4 are the line-drawing sets of code page 437: single, double, double sides with
// single edges, and single sides with double edges. The numbers 0, 5 and -1 lie just outside that
// range or below zero, and must fall back to plain ASCII characters instead of failing.
INSTANTIATE_TEST_SUITE_P(AllStyles, FrameStyles,
                         ::testing::Values(StyleCase{1, 0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9},
                                           StyleCase{2, 0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC},
                                           StyleCase{3, 0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD},
                                           StyleCase{4, 0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE},
                                           StyleCase{0, '\\', '-', '/', '|', '/', '-', '\\'},
                                           StyleCase{5, '\\', '-', '/', '|', '/', '-', '\\'},
                                           StyleCase{-1, '\\', '-', '/', '|', '/', '-', '\\'}));

// One top border, with the corners written as < and > so that the expected row can be read as
// plain text.
struct TitleCase {
    int16_t left, right;
    const char* title;
    const char* top_row;  // the whole top border as drawn, style 1 (C4h shown as '-')
};

class FrameTitles : public TextScreenTest, public ::testing::WithParamInterface<TitleCase> {};

// A title must fit between the corners. Columns 10 to 17 leave six cells, so AB has four to spare,
// two on each side. Columns 10 to 16 leave three to spare, one left and two right. ABCDE needs
// five cells where columns 10 to 15 leave four, so the whole title is dropped, not shortened.
TEST_P(FrameTitles, CentredWhenItFitsElseLeftOut) {
    const auto& c = GetParam();
    fill_screen('.', 0x07);
    const auto f = _frame_create(c.left, 3, c.right, 6, 1, c.title, 6, 1, 1, 0, 7, 0, 1, 0);
    _frame_mapping(*f);
    std::string top;
    for (int x = c.left; x <= c.right; ++x) {
        const Cell got = cell(x, 3);
        // The colour, not the character, tells title from border: the title is 1Eh and the border
        // 17h. A cell with any other attribute fails the check below.
        const bool title_cell = got.attr == 0x1E;
        EXPECT_TRUE(title_cell || got.attr == 0x17) << "column " << x;
        top += got.ch == 0xC4 && !title_cell ? '-'
               : got.ch == 0xDA              ? '<'
               : got.ch == 0xBF              ? '>'
                                             : static_cast<char>(got.ch);
    }
    EXPECT_EQ(top, c.top_row);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, FrameTitles,
    ::testing::Values(TitleCase{10, 17, "AB", "<--AB-->"},
                      TitleCase{10, 16, "AB", "<-AB-->"},    // the odd spare cell goes right
                      TitleCase{10, 15, "ABCD", "<ABCD>"},   // exactly fills the top edge
                      TitleCase{10, 15, "ABCDE", "<---->"},  // one too many: no title
                      TitleCase{10, 17, " T ", "<- T -->"},  // its own blanks kept
                      TitleCase{10, 17, "", "<------>"}, TitleCase{10, 11, "", "<>"}));

class FrameShapes : public TextScreenTest {};

// Top and bottom edges share row 5, so whatever is drawn last stays. The corners prove the order:
// C8h and BCh are the bottom ones of style 2, where the top ones would be C9h and BBh. CDh is the
// same in both edges and proves nothing about it.
TEST_F(FrameShapes, OneRowHighFrameShowsTheBottomCharacters) {
    const auto f = _frame_create(10, 5, 13, 5, 2, "", 7, 1, 1, 0, 7, 1, 1, 0);
    _frame_mapping(*f);
    EXPECT_EQ(cell(10, 5).ch, 0xC8);
    EXPECT_EQ(cell(11, 5).ch, 0xCD);
    EXPECT_EQ(cell(13, 5).ch, 0xBC);
}

// The frame keeps the caller's pointer and reads the text when it is drawn, so the title has to
// stay alive and unchanged until then. Three letters in the five inner cells leave one spare on
// each side, which puts the first letter in column 12.
TEST_F(FrameShapes, TitleIsNotCopied) {
    char title[] = "OLD";
    const auto f = _frame_create(10, 5, 16, 7, 1, title, 7, 1, 1, 0, 7, 1, 1, 0);
    title[0] = 'N';
    title[2] = 'W';
    _frame_mapping(*f);
    EXPECT_EQ(row_text(12, 5, 3), "NLW");
}

}  // namespace
}  // namespace win1_test
