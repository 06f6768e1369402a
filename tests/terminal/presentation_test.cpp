// How the PC screen is shown: attributes as terminal colours, cursor shapes, the status line and
// the closing text; and the host chords.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "terminal/colour_map.h"
#include "terminal/cursor_shape.h"
#include "terminal/host_chords.h"
#include "terminal/screen_text.h"
#include "terminal/status_line.h"

namespace pc::host::term {
namespace {

TEST(ColourMap, PcColoursSwapRedAndBlue) {
    // PC: 1 blue, 2 green, 4 red; ANSI: 1 red, 2 green, 4 blue. Bit 3 stays "bright".
    const std::array<int, 16> ansi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansi_colour(pc), ansi[static_cast<size_t>(pc)]) << pc;
}

TEST(ColourMap, AttributesByBlinkModeAndColourCount) {
    struct Case {
        uint8_t attribute;
        bool blink_mode;
        int colours;
        CellStyle style;
    };
    const std::vector<Case> cases = {
        {0x1F, true, 256, {15, 4, false, false, false}},    // bright white on blue
        {0x4E, false, 16, {11, 1, false, false, false}},    // yellow on red
        {0x9E, false, 256, {11, 12, false, false, false}},  // blink off: bright blue background
        {0x9E, true, 256, {11, 4, false, true, false}},     // blink on: blue background, blinking
        {0x9E, false, 8, {3, 4, true, false, false}},       // 8 colours: bold, dark background
        {0x9E, true, 8, {3, 4, true, true, false}},
        {0x07, false, 8, {7, 0, false, false, false}},
        {0xF7, false, 8, {7, 0, false, false, true}},  // grey on bright white: reversed
        {0xFF, false, 8, {7, 7, true, false, false}},  // same colour both ways: left alone
        {0x80, true, 8, {0, 0, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.attribute} << " blink " << c.blink_mode
                                        << " colours " << std::dec << c.colours);
        EXPECT_EQ(style_for(c.attribute, c.blink_mode, c.colours), c.style);
    }
}

TEST(CursorShape, ScanLinesToShape) {
    struct Case {
        uint8_t start, end;
        CursorShape shape;
    };
    const std::vector<Case> cases = {
        {6, 7, CursorShape::underline}, {7, 7, CursorShape::underline},
        {5, 7, CursorShape::underline}, {0, 7, CursorShape::block},
        {4, 7, CursorShape::block},     {0, 13, CursorShape::block},
        {0x20, 0, CursorShape::hidden}, {0x26, 7, CursorShape::hidden},
        {8, 7, CursorShape::hidden},    {7, 6, CursorShape::hidden},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cursor_shape(c.start, c.end), c.shape) << int{c.start} << "-" << int{c.end};
    }
    EXPECT_EQ(decscusr_parameter(CursorShape::block), 1);
    EXPECT_EQ(decscusr_parameter(CursorShape::underline), 3);
    EXPECT_EQ(curs_set_level(CursorShape::hidden), 0);
    EXPECT_EQ(curs_set_level(CursorShape::underline), 1);
    EXPECT_EQ(curs_set_level(CursorShape::block), 2);
}

HostKey key(char c, uint8_t mods = 0) {
    return HostKey{key_for_char(c)->key, mods};
}

TEST(HostChords, PrefixAndFunctionKey) {
    const HostKey prefix = key(']', mod::kCtrl);
    const HostKey ctrl_f4{*key_by_name("F4"), mod::kCtrl};
    struct Case {
        std::vector<HostKey> keys;
        std::vector<ChordAction> actions;
    };
    using A = ChordAction;
    const std::vector<Case> cases = {
        {{key('n')}, {A::pass}},
        {{ctrl_f4}, {A::next_disk}},
        {{HostKey{*key_by_name("F4"), 0}}, {A::pass}},
        {{HostKey{*key_by_name("F4"), mod::kAlt}}, {A::pass}},
        {{prefix, key('n')}, {A::swallow, A::next_disk}},
        {{prefix, key('N', mod::kShift)}, {A::swallow, A::next_disk}},
        {{prefix, key('q')}, {A::swallow, A::power_off}},
        {{prefix, prefix}, {A::swallow, A::pass}},                       // Ctrl+] for the program
        {{prefix, key('x'), key('q')}, {A::swallow, A::pass, A::pass}},  // cancelled
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        HostChords chords;
        std::vector<ChordAction> got;
        for (const auto& k : cases[i].keys) got.push_back(chords.feed(k));
        EXPECT_EQ(got, cases[i].actions);
    }
}

TEST(StatusLine, DrivesDisksAndChords) {
    const std::vector<DriveStatus> drives = {{'A', true, 1, 3}, {'C', false, 0, 1}};
    const std::string text = status_text(drives, false, 100);
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(text.find(" A: disk 2/3  C:  |"), 0u) << text;
    EXPECT_NE(text.find("Ctrl+F4"), std::string::npos);
    EXPECT_NE(text.find("Ctrl+] q: power off"), std::string::npos);
    EXPECT_EQ(status_text(drives, false, 10), " A: disk 2");
    EXPECT_NE(status_text(drives, true, 100).find("q: power off"), std::string::npos);
}

TEST(ScreenText, NonBlankRowsAsUtf8) {
    std::vector<uint8_t> cells(4000);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    auto put = [&](int x, int y, std::string_view s) {
        for (size_t i = 0; i < s.size(); ++i) {
            cells[(static_cast<size_t>(y) * 80 + static_cast<size_t>(x) + i) * 2] =
                static_cast<uint8_t>(s[i]);
        }
    };
    EXPECT_EQ(screen_text(cells), "");
    put(0, 2, "Install OK !!");
    EXPECT_EQ(screen_text(cells), "Install OK !!\n");
    put(3, 4, "\xC9\xCD\x01");  // box corner, double line, face
    put(79, 24, "x");
    std::string expected = "Install OK !!\n\n   \u2554\u2550\u263A\n";
    for (int i = 0; i < 19; ++i) expected += "\n";
    expected += std::string(79, ' ') + "x\n";
    EXPECT_EQ(screen_text(cells), expected);
}

}  // namespace
}  // namespace pc::host::term
