// Cells and colours: the attribute byte's 16-bit addition, and runs of cells that wrap.
#include <gtest/gtest.h>

#include <string>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

struct AttributeCase {
    int16_t fore, bright, back, blink;
    uint8_t expected;
};

class AttributeByte : public ::testing::TestWithParam<AttributeCase> {};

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

TEST_F(Cells, CpokeWritesOneCellAndOnlyIt) {
    fill_screen('.', 0x07);
    _cpoke(0x41, 80, 1, 7, 1, 4, 1);
    EXPECT_EQ(cell_at(79), (Cell{0x41, 0xCF}));
    EXPECT_EQ(cell_at(78), (Cell{'.', 0x07}));
    EXPECT_EQ(cell_at(80), (Cell{'.', 0x07}));
}

TEST_F(Cells, CpokeTakesTheLowByteOfTheCharacter) {
    _cpoke(0x1B1, 1, 1, 0, 0, 7, 1);
    EXPECT_EQ(cell(1, 1), (Cell{0xB1, 0xF0}));
}

TEST_F(Cells, CpokePastColumn80GoesOnInTheNextRow) {
    _cpoke('Z', 81, 3, 7, 0, 0, 0);
    EXPECT_EQ(cell(1, 4), (Cell{'Z', 0x07}));
}

TEST_F(Cells, WritesOffTheScreenChangeNothing) {
    fill_pattern();
    const auto before = snapshot();
    _cpoke('Z', 1, 26, 7, 0, 0, 0);     // cell 2000
    _cpoke('Z', 0, 1, 7, 0, 0, 0);      // cell -1
    _spoke("ABC", 80, 25, 7, 0, 0, 0);  // runs off the end after one cell
    auto after = snapshot();
    EXPECT_EQ(cell(80, 25), (Cell{'A', 0x07}));
    after[3998] = before[3998];
    after[3999] = before[3999];
    EXPECT_EQ(after, before);
}

TEST_F(Cells, SpokeRunsOnIntoTheNextRow) {
    fill_screen('.', 0x07);
    _spoke("WXYZ", 79, 10, 3, 1, 1, 0);
    EXPECT_EQ(cell(79, 10), (Cell{'W', 0x1B}));
    EXPECT_EQ(cell(80, 10), (Cell{'X', 0x1B}));
    EXPECT_EQ(cell(1, 11), (Cell{'Y', 0x1B}));
    EXPECT_EQ(cell(2, 11), (Cell{'Z', 0x1B}));
    EXPECT_EQ(cell(3, 11), (Cell{'.', 0x07}));
    EXPECT_EQ(cell(78, 10), (Cell{'.', 0x07}));
}

TEST_F(Cells, SpokeOfTheEmptyTextWritesNothing) {
    fill_pattern();
    const auto before = snapshot();
    _spoke("", 40, 12, 7, 1, 1, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Cells, SpokeKeepsCharactersFrom80hUp) {
    _spoke("\xB0\xFF", 1, 1, 7, 0, 0, 0);
    EXPECT_EQ(cell(1, 1).ch, 0xB0);
    EXPECT_EQ(cell(2, 1).ch, 0xFF);
}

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

TEST_F(Cells, WprintfCutsAt119Characters) {
    fill_screen('.', 0x07);
    const std::string long_text(200, 'x');
    wprintf(1, 1, 7, 0, 0, 0, "%s", long_text.c_str());
    EXPECT_EQ(cell_at(118).ch, 'x');
    EXPECT_EQ(cell_at(119).ch, '.');
}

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
