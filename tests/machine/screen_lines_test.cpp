// The screen as a screen reader gets it beside the picture: the words, not the decoration.
#include "common/screen_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::host {
namespace {

// A screen of blanks with `text` (code page 437 bytes) at row `row` from column `col`.
std::vector<uint8_t> cells_with(int row, int col, const std::string& text) {
    std::vector<uint8_t> cells(kTextColumns * kTextRows * 2, 0);
    for (size_t i = 0; i < cells.size(); i += 2) cells[i + 1] = 0x07;
    for (size_t i = 0; i < text.size(); ++i) {
        cells[(static_cast<size_t>(row * kTextColumns + col) + i) * 2] =
            static_cast<uint8_t>(text[i]);
    }
    return cells;
}

TEST(ScreenReaderLines, KeepWordsAndLettersDropDecorationAndTrailingBlanks) {
    struct Case {
        std::string cells;  // at row 3, column 2
        std::string line;
    } const cases[] = {
        {"Hit <Y> to begin", "  Hit <Y> to begin"},
        // A frame around words and a shaded field: only the words and their places.
        {"\xB3 Source Drive: \xB3", "    Source Drive:"},
        {"\xB0\xB0\xB0"
         "A:\xB1\xB2\xDB",
         "     A:"},
        // Letters beyond ASCII come as Unicode: e acute, the German sharp s, the pound sign.
        {"\x82t\xE1 \x9C", "  \xC3\xA9t\xC3\x9F \xC2\xA3"},
        // NUL and 255 are blanks.
        {std::string("a\0b\xFF", 4) + "c", "  a b c"},
    };
    for (const auto& c : cases) {
        const ScreenLines lines = screen_reader_lines(cells_with(3, 2, c.cells));
        EXPECT_EQ(lines[3], c.line) << c.line;
        for (size_t row = 0; row < lines.size(); ++row) {
            if (row != 3) {
                EXPECT_EQ(lines[row], "") << row;
            }
        }
    }
}

TEST(ScreenReaderLines, AShortScreenReadsBlankBeyondItsEnd) {
    const auto cells = cells_with(0, 0, "top");
    const ScreenLines lines = screen_reader_lines(std::span(cells).first(kTextColumns * 2 + 4));
    EXPECT_EQ(lines[0], "top");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[24], "");
}

TEST(CursorRow, ShowsOnlyWhereTheShapeAndPlaceShowIt) {
    struct Case {
        uint8_t start, end, x, y;
        std::optional<int> row;
    } const cases[] = {
        {6, 7, 10, 12, 12},           {0x20, 7, 10, 12, std::nullopt},  // the shape's off bit
        {8, 7, 10, 12, std::nullopt},                                   // start below end
        {6, 7, 80, 12, std::nullopt},                                   // beyond the columns
        {6, 7, 0, 25, std::nullopt},                                    // beyond the rows
    };
    for (const auto& c : cases) {
        VideoState v;
        v.cursor_start = c.start;
        v.cursor_end = c.end;
        v.cursor_x = c.x;
        v.cursor_y = c.y;
        EXPECT_EQ(cursor_row(v), c.row) << int(c.start) << " " << int(c.x) << "," << int(c.y);
    }
}

}  // namespace
}  // namespace pc::host
