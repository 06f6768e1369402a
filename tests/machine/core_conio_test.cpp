// The console functions over the text buffer.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/machine.h"
#include "files/dumps.h"
#include "runtime/conio.h"

namespace {

using pc::Machine;
namespace conio = pc::conio;

// Checks the console functions on a fresh machine for each case, writing through one function and
// reading the 80 by 25 text buffer back through another. A cell is a character byte followed by an
// attribute byte, read by get_cell as one word with the attribute on top. Rectangles and cursor
// positions count from 1, cell indexes from 0, so column x of row y is cell (y - 1) * 80 + x - 1.
struct Rect {
    int left, top, right, bottom;
    bool valid;
};

class RectCopies : public ::testing::TestWithParam<Rect> {};

TEST_P(RectCopies, CopyOnlyValidRectangles) {
    const Rect r = GetParam();
    Machine m;
    // 80 * 25 * 2 bytes, enough for the whole screen, so a refusal can only come from the
    // coordinates.
    std::vector<uint8_t> buffer(4000, 0xAA);
    const int got = conio::gettext(m, r.left, r.top, r.right, r.bottom, buffer);
    EXPECT_EQ(got != 0, r.valid);
    if (!r.valid) {
        EXPECT_EQ(buffer[0], 0xAA) << "nothing copied";
        EXPECT_EQ(conio::puttext(m, r.left, r.top, r.right, r.bottom, buffer), 0);
    }
}

// Both corners belong to the rectangle: 5,5 to 5,5 is one cell. The refused ones break a limit on
// each side in turn, and the last has its far corner on the screen but is still not clipped to it.
INSTANTIATE_TEST_SUITE_P(Cases, RectCopies,
                         ::testing::Values(Rect{1, 1, 80, 25, true}, Rect{5, 5, 5, 5, true},
                                           Rect{0, 1, 10, 10, false}, Rect{1, 0, 10, 10, false},
                                           Rect{10, 1, 9, 10, false}, Rect{1, 10, 10, 9, false},
                                           Rect{1, 1, 81, 25, false}, Rect{1, 1, 80, 26, false},
                                           Rect{-3, -3, 2, 2, false}));

TEST(Conio, GetAndPutRoundTripRowByRow) {
    Machine m;
    for (int i = 0; i < conio::kCells; ++i) {
        conio::put_cell(m, i, static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i % 256));
    }
    std::array<uint8_t, 3 * 2 * 2> saved{};
    ASSERT_NE(conio::gettext(m, 79, 24, 80, 25, saved), 0);
    // Row 24, columns 79-80, then row 25.
    const int first = 23 * 80 + 78;
    // Cell 1918 holds 'A' + 20, a 'U'. The row's two cells take 4 bytes, so byte 4 starts row 25,
    // with cell 1998 and a 'W'.
    EXPECT_EQ(saved[0], 'A' + first % 26);
    EXPECT_EQ(saved[4], 'A' + (first + 80) % 26);
    // Wipes the letters, so that those found below can only come from puttext.
    conio::clrscr(m);
    ASSERT_NE(conio::puttext(m, 1, 1, 2, 2, saved), 0);
    EXPECT_EQ(conio::get_cell(m, 0) & 0xFF, 'A' + first % 26);
    EXPECT_EQ(conio::get_cell(m, 80) & 0xFF, 'A' + (first + 80) % 26);
}

TEST(Conio, BufferTooSmallCopiesNothing) {
    Machine m;
    // One byte short of the 2 * 2 * 2 = 8 that the rectangle needs.
    std::array<uint8_t, 7> small{};
    EXPECT_EQ(conio::gettext(m, 1, 1, 2, 2, small), 0);
    EXPECT_EQ(conio::puttext(m, 1, 1, 2, 2, small), 0);
}

TEST(Conio, CellWritesOutsideTheScreenDoNothing) {
    Machine m;
    conio::clrscr(m);
    const std::vector<uint8_t> before(m.text_cells().begin(), m.text_cells().end());
    // Both sides of the valid range 0 to 1999, then values at the limits of 16-bit numbers.
    for (const int index : {-1, 2000, 2001, 65535, -32768}) conio::put_cell(m, index, 'X', 0x4F);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m.text_cells().begin()));
    // The last valid cell, so the limit is not one too low.
    conio::put_cell(m, 1999, 'Z', 0x4F);
    EXPECT_EQ(conio::get_cell(m, 1999), 0x4F5A);
}

TEST(Conio, CputsWritesAtTheCursorInTheTextColourAndScrollsAtTheEnd) {
    Machine m;
    conio::textattr(m, 0x1E);
    conio::gotoxy(m, 79, 25);
    conio::cputs(m, "abc");
    // 'a' and 'b' fill row 25, 'c' wraps: the screen scrolls and 'c' starts the new last row.
    EXPECT_EQ(conio::get_cell(m, 23 * 80 + 78), 0x1E61);
    EXPECT_EQ(conio::get_cell(m, 24 * 80), 0x1E63);
    EXPECT_EQ(conio::get_cell(m, 24 * 80 + 1), 0x1E20);  // the new row is blank in the colour
    EXPECT_EQ(conio::wherex(m), 2);
    EXPECT_EQ(conio::wherey(m), 25);
}

TEST(Conio, CputsControlCharactersMoveTheCursor) {
    struct Case {
        const char* text;
        int cell;  // where the last printable character lands
        char ch;
        int x, y;  // the cursor afterwards, 1-based
    };
    // In the line feed case 'a' leaves the cursor at column 2; the feed moves it to row 2, so 'b'
    // lands at 80 + 1 = 81 and the cursor ends at 3, 2.
    const Case cases[] = {
        {"ab\bc", 1, 'c', 3, 1},  // backspace steps back without erasing
        {"ab\rc", 0, 'c', 2, 1},  // carriage return to column 1
        {"a\nb", 81, 'b', 3, 2},  // line feed keeps the column
        {"\bx", 0, 'x', 2, 1},    // backspace at column 1 stays there
        {"x\a", 0, 'x', 2, 1},    // the bell writes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new machine for each case starts with the cursor at the top left, which the expected
        // positions count on.
        Machine m;
        conio::textattr(m, 0x2F);
        conio::cputs(m, c.text);
        EXPECT_EQ(conio::get_cell(m, c.cell), 0x2F00 | static_cast<uint8_t>(c.ch));
        EXPECT_EQ(conio::wherex(m), c.x);
        EXPECT_EQ(conio::wherey(m), c.y);
    }
}

TEST(Conio, GotoxyOutsideTheScreenIsIgnored) {
    Machine m;
    conio::gotoxy(m, 10, 5);
    // Each call has one coordinate out of range. The whole move is dropped: neither is it clamped
    // to the edge nor is the good coordinate used.
    conio::gotoxy(m, 0, 5);
    conio::gotoxy(m, 81, 5);
    conio::gotoxy(m, 10, 26);
    EXPECT_EQ(conio::wherex(m), 10);
    EXPECT_EQ(conio::wherey(m), 5);
}

TEST(Conio, ScreenTextShowsGlyphsAsUnicode) {
    Machine m;
    conio::clrscr(m);
    conio::put_cell(m, 0, 0xC9, 0x07);  // double top-left corner
    conio::put_cell(m, 1, 0x01, 0x07);  // smiling face
    const std::string text = pc::host::screen_text(m);
    // Each of the two glyphs takes three bytes in UTF-8, hence 6.
    EXPECT_EQ(text.substr(0, 6), "\u2554\u263A");
    // Every row ends with a line feed, the last one too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

}  // namespace
