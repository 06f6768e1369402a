// The text entry field, driven by key scripts: the fresh first key, overwrite and insert,
// cursor keys, deletion, the copy back on Enter and Esc.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

// One key script and the state it must leave behind. The buffer and the screen have separate
// expectations because they can differ: a blank inside the field cuts the buffer's text but not
// the shown one, and Esc returns -1 with the typed text still on the screen and the buffer
// unchanged.
struct EntryCase {
    const char* name;
    const char* preset;
    const char* script;
    int16_t result;
    const char* text;   // the caller's buffer afterwards
    const char* shown;  // the start of the field on the screen afterwards
    int cursor_x;       // where the cursor was left
};

// Has to stay in the namespace of EntryCase, where gtest finds it by argument lookup. The suite
// below has no name generator, so this is how a failing case shows its name.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) {
    return os << c.name;
}

// The installer's field: window columns 8-73, rows 13-18, offsets 1 and 5: 65 cells from
// column 9 of row 18.
class EntryField : public TextScreenTest, public ::testing::WithParamInterface<EntryCase> {
  protected:
    void SetUp() override {
        window_ = _window_create(8, 13, 73, 18, 1, 0);
        _window_open(*window_, 0);
    }
    std::unique_ptr<TextWindow> window_;
};

// Each script ends in Enter or Esc, which end the entry, and is queued first because the call
// itself takes the keys. The colour arguments 2, 1, 1, 0 make the attribute 2 + 8 + 1 * 16 = 1Ah.
TEST_P(EntryField, Keys) {
    const auto& c = GetParam();
    std::array<char, 64> text{};
    // A preset must fit in 64 bytes with its ending null; the call gets the same 64 as its limit.
    std::strcpy(text.data(), c.preset);
    keys(c.script);
    const int16_t result = _window_entry(*window_, text.data(), 2, 1, 1, 0, 1, 5, 64);
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(text.data(), c.text);
    // Only as many cells are compared as the expectation has characters, so its trailing blanks
    // count: "AB   " proves that the L and K of the preset were cleared, which "AB" alone would
    // not.
    EXPECT_EQ(row_text(9, 18, static_cast<int>(std::strlen(c.shown))), c.shown);
    EXPECT_EQ(attr(9, 18), 0x1A);
    // The video state counts columns from 0, the cases from 1. Column 9 is the field's first cell,
    // so 11 means two cells further on.
    EXPECT_EQ(m_.video().cursor_x + 1, c.cursor_x);
    EXPECT_EQ(m_.video().cursor_y + 1, 18);
}

// The preset is blanked only if the very first key is a character; any other key, even F5, ends
// that state, and typing then overwrites single cells. In TypedPastTheEndIsNotKept, End puts the
// cursor on K in column 12, three Rights take it to 15, and X lands there. The result stops at the
// blank in column 13, so the buffer keeps VELK.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryField,
    ::testing::Values(
        EntryCase{"EnterAtOnceKeepsPreset", "VELK", "press Enter", 0, "VELK", "VELK ", 9},
        EntryCase{"FirstKeyBlanksPreset", "VELK", "type \"AB\"\npress Enter", 0, "AB", "AB   ", 11},
        EntryCase{"RightThenOverwrite", "VELK", "press Right\ntype \"X\"\npress Enter", 0, "VXLK",
                  "VXLK", 11},
        EntryCase{"InsertAtStart", "VELK", "press Ins\ntype \"X\"\npress Enter", 0, "XVELK",
                  "XVELK", 10},
        EntryCase{"DelKeepsLength", "VELK", "press Del\npress Enter", 0, "ELK", "ELK  ", 9},
        EntryCase{"EndStopsOnLastCharacter", "VELK", "press End\npress Enter", 0, "VELK", "VELK",
                  12},
        EntryCase{"EndThenTypeOverwritesLast", "VELK", "press End\ntype \"X\"\npress Enter", 0,
                  "VELX", "VELX", 13},
        EntryCase{"BackspaceAtFirstColumnDeletesUnderCursor", "VELK",
                  "press Backspace\npress Enter", 0, "ELK", "ELK ", 9},
        EntryCase{"BackspaceDeletesLeft", "VELK", "type \"ABC\"\npress Backspace\npress Enter", 0,
                  "AB", "AB  ", 11},
        EntryCase{"LowerCaseBecomesUpper", "VELK", "type \"game1\"\npress Enter", 0, "GAME1",
                  "GAME1", 14},
        EntryCase{"BlankCutsTheResult", "VELK", "type \"ab cd\"\npress Enter", 0, "AB", "AB CD",
                  14},
        EntryCase{"TypedPastTheEndIsNotKept", "VELK",
                  "press End\npress Right\npress Right\npress Right\ntype \"X\"\npress Enter", 0,
                  "VELK", "VELK  ", 16},
        EntryCase{"LeftAtFirstColumnDoesNothing", "VELK", "press Left\ntype \"X\"\npress Enter", 0,
                  "XELK", "XELK", 10},
        EntryCase{"HomeThenInsert", "VELK",
                  "press End\npress Home\npress Ins\ntype \"AB\"\npress Enter", 0, "ABVELK",
                  "ABVELK", 11},
        EntryCase{"AnyKeyEndsFreshness", "VELK", "press F5\ntype \"X\"\npress Enter", 0, "XELK",
                  "XELK", 10},
        EntryCase{"EscKeepsTheCallersText", "VELK", "type \"AB\"\npress Esc", -1, "VELK", "AB  ",
                  11},
        EntryCase{"EmptyPreset", "", "type \"NEW\"\npress Enter", 0, "NEW", "NEW", 12}));

class EntryEdges : public TextScreenTest {};

// Ins toggles the mode, and the cursor's start and end lines show which one is active. The second
// call tells a reset from a carried-over flag: three presses from overwrite end in insert (start
// 1), but from a kept insert they would end in overwrite (start 14). Four presses in the third
// call come back to overwrite.
TEST_F(EntryEdges, InsertFlagSetsTheTallCursorAndBack) {
    auto w = _window_create(8, 13, 73, 18, 1, 0);
    _window_open(*w, 0);
    std::array<char, 64> text{"VELK"};
    keys("press Ins\npress Enter");
    _window_entry(*w, text.data(), 2, 1, 1, 0, 1, 5, 64);
    EXPECT_EQ(m_.video().cursor_start, 1);
    EXPECT_EQ(m_.video().cursor_end, 12);
    keys("press Ins\npress Ins\npress Ins\npress Enter");  // each entry starts in overwrite
    _window_entry(*w, text.data(), 2, 1, 1, 0, 1, 5, 64);
    EXPECT_EQ(m_.video().cursor_start, 1);
    keys("press Ins\npress Ins\npress Ins\npress Ins\npress Enter");
    _window_entry(*w, text.data(), 2, 1, 1, 0, 1, 5, 64);
    EXPECT_EQ(m_.video().cursor_start, 14);
    EXPECT_EQ(m_.video().cursor_end, 15);
}

// Insertion shifts the cells to the right without growing the field: in columns 10 to 14, X pushes
// ABCDE along and E drops out.
TEST_F(EntryEdges, InsertInAFullFieldLosesTheLastCell) {
    auto w = _window_create(10, 5, 14, 5, 1, 0);  // five cells
    _window_open(*w, 0);
    std::array<char, 16> text{"ABCDE"};
    keys("press Ins\ntype \"X\"\npress Enter");
    _window_entry(*w, text.data(), 7, 1, 1, 0, 0, 0, 16);
    EXPECT_STREQ(text.data(), "XABCD");
}

// The first cell is also the last here. The A replaces the preset V, the cursor has nowhere to go,
// and the B overwrites the A in column 10.
TEST_F(EntryEdges, OneCellFieldNeverMovesTheCursor) {
    auto w = _window_create(10, 5, 10, 5, 1, 0);
    _window_open(*w, 0);
    std::array<char, 8> text{"V"};
    keys("type \"ab\"\npress Enter");
    _window_entry(*w, text.data(), 7, 1, 1, 0, 0, 0, 8);
    EXPECT_STREQ(text.data(), "B");
    EXPECT_EQ(m_.video().cursor_x + 1, 10);
    EXPECT_EQ(cell(10, 5).ch, 'B');
    EXPECT_EQ(cell(11, 5).ch, ' ');  // the window's blank, untouched
}

TEST_F(EntryEdges, MaxLengthCutsTheResult) {
    auto w = _window_create(8, 13, 73, 18, 1, 0);
    _window_open(*w, 0);
    std::array<char, 64> text{"VELK"};
    // Typed in lines of 13, each taken before the next comes: the BIOS buffer holds 15 keys.
    std::string script;
    // Five lines of 13 make 65 keys, one for each cell from column 9 to 73.
    for (int typed = 0; typed < 65; typed += 13) script += "type \"QQQQQQQQQQQQQ\"\n";
    keys(script + "press Enter");
    _window_entry(*w, text.data(), 2, 1, 1, 0, 1, 5, 64);
    // The limit of 64 includes the ending null, so 63 of the 65 characters on the screen reach the
    // buffer.
    EXPECT_EQ(std::string(text.data()), std::string(63, 'Q'));
    EXPECT_EQ(row_text(9, 18, 65), std::string(65, 'Q'));
}

// The field's width limits the text even when nothing is typed: Enter copies back what the three
// cells hold, so the caller's VELKGAME becomes VEL. The dots filled in beforehand would reveal a
// preset character written beyond column 12.
TEST_F(EntryEdges, PresetLongerThanTheFieldIsCut) {
    fill_screen('.', 0x07);
    auto w = _window_create(10, 5, 12, 5, 1, 0);  // three cells
    _window_open(*w, 0);
    std::array<char, 16> text{"VELKGAME"};
    keys("press Enter");
    _window_entry(*w, text.data(), 7, 1, 1, 0, 0, 0, 16);
    EXPECT_STREQ(text.data(), "VEL");
    EXPECT_EQ(cell(13, 5).ch, '.');  // nothing shown past the field
}

}  // namespace
}  // namespace win1_test
