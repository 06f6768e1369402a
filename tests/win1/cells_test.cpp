// Cells and colours: the attribute byte's 16-bit addition, and runs of cells that wrap.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

// The fields are 16 bits wide so that cases can pass values no attribute field holds, such as -1
// or a background of 16.
struct AttributeCase {
    int16_t fore, bright, back, blink;
    uint8_t expected;
};

class AttributeByte : public ::testing::TestWithParam<AttributeCase> {};

// The sum is fore + 8 * bright + 16 * back + 128 * blink, cut to eight bits. For 7, 1, 4, 1 that
// is 7 + 8 + 64 + 128 = 207, CFh; for 7, 1, 1, 2 it is 287, 11Fh, which leaves 1Fh.
TEST_P(AttributeByte, IsTheLowByteOfTheSum) {
    const auto& c = GetParam();
    EXPECT_EQ(attribute_byte(c.fore, c.bright, c.back, c.blink), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Components, AttributeByte,
    ::testing::Values(AttributeCase{7, 1, 4, 1, 0xCF}, AttributeCase{1, 0, 1, 0, 0x11},
                      AttributeCase{0, 0, 7, 1, 0xF0},
                      // out of range: carries into the next field, nothing masked
                      AttributeCase{9, 0, 0, 0, 0x09}, AttributeCase{1, 1, 0, 0, 0x09},
                      AttributeCase{0, 0, 8, 0, 0x80}, AttributeCase{0, 0, 0, 2, 0x00},
                      AttributeCase{7, 1, 1, 2, 0x1F}, AttributeCase{0, 0, 16, 0, 0x00},
                      AttributeCase{-1, 0, 0, 0, 0xFF}, AttributeCase{0, 2, 0, 0, 0x10}));

class Cells : public TextScreenTest {};

// One write on a screen of all different cells: the screen afterwards is the one before with
// `written` characters in `attribute` from cell `first` (0-based) on, or with nothing changed.
struct PokeCase {
    // Used as the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;  // _spoke's text; _cpoke writes `character`
    int character;
    // Counted from 1, so the cell is (y - 1) * 80 + x - 1: column 79 of row 10 is cell 798.
    int x, y;
    int16_t fore, bright, back, blink;
    // Has no effect when `written` is empty; those cases put 0 here.
    int first;
    std::string written;
    uint8_t attribute;
};

// GoogleTest finds this by the argument's namespace and prints the case by name in its messages.
std::ostream& operator<<(std::ostream& os, const PokeCase& c) {
    return os << c.name;
}

class Pokes : public TextScreenTest, public ::testing::WithParamInterface<PokeCase> {};

TEST_P(Pokes, WriteTheirCellsAndNoOthers) {
    const auto& c = GetParam();
    // With differing cells, a write that strays shows up in the comparison wherever it lands.
    fill_pattern();
    std::string expected = snapshot();
    // A snapshot holds two bytes a cell, character then attribute, row after row.
    for (size_t i = 0; i < c.written.size(); ++i) {
        const size_t at = (static_cast<size_t>(c.first) + i) * 2;
        expected[at] = c.written[i];
        expected[at + 1] = static_cast<char>(c.attribute);
    }
    const auto x = static_cast<int16_t>(c.x), y = static_cast<int16_t>(c.y);
    // The empty-text case has character 0 as well, so it still goes to _spoke.
    if (c.text.empty() && c.character != 0) {
        _cpoke(static_cast<int16_t>(c.character), x, y, c.fore, c.bright, c.back, c.blink);
    } else {
        _spoke(c.text.c_str(), x, y, c.fore, c.bright, c.back, c.blink);
    }
    EXPECT_EQ(snapshot(), expected);
}

// Column 81 of row 3 is cell 2 * 80 + 80 = 240, the start of row 4. Row 26 gives cell 2000, one
// past the last, and column 0 of row 1 gives cell -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pokes,
    ::testing::Values(
        PokeCase{"CpokeWritesOneCellAndOnlyIt", "", 0x41, 80, 1, 7, 1, 4, 1, 79, "A", 0xCF},
        PokeCase{"CpokeTakesTheLowByteOfTheCharacter", "", 0x1B1, 1, 1, 0, 0, 7, 1, 0, "\xB1",
                 0xF0},
        PokeCase{"CpokePastColumn80GoesOnInTheNextRow", "", 'Z', 81, 3, 7, 0, 0, 0, 240, "Z", 0x07},
        PokeCase{"CpokeAtCell2000ChangesNothing", "", 'Z', 1, 26, 7, 0, 0, 0, 0, "", 0},
        PokeCase{"CpokeAtCellMinus1ChangesNothing", "", 'Z', 0, 1, 7, 0, 0, 0, 0, "", 0},
        PokeCase{"SpokeRunsOnIntoTheNextRow", "WXYZ", 0, 79, 10, 3, 1, 1, 0, 798, "WXYZ", 0x1B},
        PokeCase{"SpokeStopsAtTheEndOfTheScreen", "ABC", 0, 80, 25, 7, 0, 0, 0, 1999, "A", 0x07},
        PokeCase{"SpokeOfTheEmptyTextWritesNothing", "", 0, 40, 12, 7, 1, 1, 0, 0, "", 0},
        PokeCase{"SpokeKeepsCharactersFrom80hUp", "\xB0\xFF", 0, 1, 1, 7, 0, 0, 0, 0, "\xB0\xFF",
                 0x07}),
    [](const auto& p) { return std::string(p.param.name); });

// %45c pads one blank to 45 characters, which cover columns 15 to 59. The dots on both sides show
// that neither end runs over.
TEST_F(Cells, WprintfFieldWidthBlanksAndStopsWhereTheTextEnds) {
    fill_screen('.', 0x07);
    wprintf(15, 23, 1, 0, 1, 0, "%45c", ' ');
    for (int x = 15; x <= 59; ++x) EXPECT_EQ(cell(x, 23), (Cell{' ', 0x11})) << "column " << x;
    EXPECT_EQ(cell(14, 23), (Cell{'.', 0x07}));
    EXPECT_EQ(cell(60, 23), (Cell{'.', 0x07}));
}

TEST_F(Cells, WprintfFormatsArguments) {
    wprintf(20, 24, 3, 1, 1, 0, "Write %s %d", "C:\\VELK\\A.DAT", 42);
    EXPECT_EQ(row_text(20, 24, 22), "Write C:\\VELK\\A.DAT 42");
    EXPECT_EQ(attr(20, 24), 0x1B);
}

// The text starts at cell 0, so its 119 characters end at cell 118, column 39 of row 2; the cut
// comes after a wrap, not at the row's end.
TEST_F(Cells, WprintfCutsAt119Characters) {
    fill_screen('.', 0x07);
    const std::string long_text(200, 'x');
    wprintf(1, 1, 7, 0, 0, 0, "%s", long_text.c_str());
    EXPECT_EQ(cell_at(118).ch, 'x');
    EXPECT_EQ(cell_at(119).ch, '.');
}

// The results are read from the machine's video state. CursorOff shows there as a start line past
// the end line, and blink is turned off before on so that the last check can't pass on a leftover
// value.
TEST_F(Cells, CursorShapesAndBlinkGoThroughTheBios) {
    _cursor(1, 12);
    EXPECT_EQ(m_.video().cursor_start, 1);
    EXPECT_EQ(m_.video().cursor_end, 12);
    CursorOff();
    EXPECT_EQ(m_.video().cursor_start, 15);
    EXPECT_EQ(m_.video().cursor_end, 0);
    _background_attrib(0);
    EXPECT_FALSE(m_.video().blink);
    _background_attrib(1);
    EXPECT_TRUE(m_.video().blink);
}

}  // namespace
}  // namespace win1_test
