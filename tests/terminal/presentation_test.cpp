// How the PC screen is shown: attributes as terminal colours, cursor shapes, the status line and
// the closing text; and the host chords.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/drive_names.h"
#include "common/host_chords.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "support/temp_dir.h"
#include "terminal/colour_map.h"
#include "terminal/cursor_shape.h"
#include "terminal/host_key.h"
#include "terminal/plain_glyphs.h"
#include "terminal/screen_text.h"
#include "terminal/status_line.h"

namespace pc::host::term {
namespace {

TEST(ColourMap, PcColoursSwapRedAndBlue) {
    // PC: 1 blue, 2 green, 4 red; ANSI: 1 red, 2 green, 4 blue. Bit 3 stays "bright".
    const std::array<int, 16> ansi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // The table amounts to exchanging bits 0 and 2: 3 (011) becomes 6 (110), while 2 (010) and 5
    // (101) read the same both ways.
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansi_colour(pc), ansi[static_cast<size_t>(pc)]) << pc;
}

// The expected styles list foreground, background, bold, blink and reverse. In 0x9E the text is
// 14, which maps to 11. With blink off the background is 9, mapped to 12; with blink on, bit 7
// means blinking and leaves background 1, mapped to 4. With eight colours 11 becomes 3 plus bold.
TEST(ColourMap, AttributesByBlinkModeAndColourCount) {
    struct Case {
        uint8_t attribute;
        bool blink_mode;
        int colours;
        CellStyle style;
    };
    // Bold can brighten only the foreground, so a bright background is stored as the foreground
    // and swapped back by reverse: 0xF0 becomes 7 on 0, bold and reversed. If the text is bright
    // as well, as in 0xFF, the bold goes to the text and nothing is reversed.
    const std::vector<Case> cases = {
        {0x1F, true, 256, {15, 4, false, false, false}},    // bright white on blue
        {0x4E, false, 16, {11, 1, false, false, false}},    // yellow on red
        {0x9E, false, 256, {11, 12, false, false, false}},  // blink off: bright blue background
        {0x9E, true, 256, {11, 4, false, true, false}},     // blink on: blue background, blinking
        {0x9E, false, 8, {3, 4, true, false, false}},       // 8 colours: bold, dark background
        {0x9E, true, 8, {3, 4, true, true, false}},
        {0x07, false, 8, {7, 0, false, false, false}},
        // A bright background under dark text: reversed and bold, so that it stays bright.
        {0xF7, false, 8, {7, 7, true, false, true}},
        {0xF0, false, 8, {7, 0, true, false, true}},    // black on bright white
        {0x70, false, 8, {0, 7, false, false, false}},  // its shadow, black on grey
        {0x9E, false, 8, {3, 4, true, false, false}},   // bright text keeps the bold
        {0xFF, false, 8, {7, 7, true, false, false}},
        {0x80, true, 8, {0, 0, false, true, false}},
    };
    for (const auto& c : cases) {
        // The attribute is widened to int because a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << std::hex << int{c.attribute} << " blink " << c.blink_mode
                                        << " colours " << std::dec << c.colours);
        EXPECT_EQ(style_for(c.attribute, c.blink_mode, c.colours), c.style);
    }
}

// However few colours, a cell in shadow looks different from the same cell out of it (where
// the shadow changes the attribute at all).
TEST(ColourMap, ShadowsStayVisibleWithEightColours) {
    // The library's shadow: dim foreground on black, a bright background kept dim.
    auto shadow = [](uint8_t a) {
        // 0x1F has bit 7 clear, so it loses its background here (0x0F) and its brightness in the
        // next step (0x07). 0xF0 has bit 7 set, keeps its background colour and ends as 0x70. A
        // result of 0, black on black, is replaced by 0x07.
        if ((a & 0x80) == 0) a &= 0x8F;
        a &= 0x77;
        return a == 0 ? uint8_t{0x07} : a;
    };
    for (int a = 0; a < 256; ++a) {
        const auto attribute = static_cast<uint8_t>(a);
        const uint8_t dark = shadow(attribute);
        // Attributes such as 0x07 are their own shadow, and the two styles would then be equal by
        // definition.
        if (dark == attribute) continue;
        SCOPED_TRACE(testing::Message() << std::hex << a);
        EXPECT_NE(style_for(attribute, false, 8), style_for(dark, false, 8));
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
    // DECSCUSR numbers 1 and 3 are the blinking block and underline. It has no number for a hidden
    // cursor; hiding goes through curs_set, whose levels are 0 invisible, 1 normal and 2 very
    // visible.
    EXPECT_EQ(decscusr_parameter(CursorShape::block), 1);
    EXPECT_EQ(decscusr_parameter(CursorShape::underline), 3);
    EXPECT_EQ(curs_set_level(CursorShape::hidden), 0);
    EXPECT_EQ(curs_set_level(CursorShape::underline), 1);
    EXPECT_EQ(curs_set_level(CursorShape::block), 2);
}

// Only the key is taken from the character; its modifiers must be given by the caller, which is
// why 'N' is passed below together with kShift. The result is dereferenced unchecked, so `c` must
// be a character that has a key.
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
    // The prefix is swallowed and changes the meaning of just the one key after it. Esc is
    // swallowed as well and cancels; a key without a chord cancels but still reaches the program.
    // So in prefix, x, q the final q is an ordinary letter and does not power off.
    const std::vector<Case> cases = {
        {{key('n')}, {A::pass}},
        {{ctrl_f4}, {A::next_disk}},
        {{HostKey{*key_by_name("F4"), 0}}, {A::pass}},
        {{HostKey{*key_by_name("F4"), mod::kAlt}}, {A::pass}},
        {{prefix, key('n')}, {A::swallow, A::next_disk}},
        {{prefix, key('N', mod::kShift)}, {A::swallow, A::next_disk}},
        {{prefix, key('q')}, {A::swallow, A::power_off}},
        {{prefix, prefix}, {A::swallow, A::pass}},  // Ctrl+] for the program
        {{prefix, HostKey{*key_by_name("Esc"), 0}, key('q')}, {A::swallow, A::swallow, A::pass}},
        {{prefix, key('x'), key('q')}, {A::swallow, A::pass, A::pass}},  // cancelled
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A pending prefix is remembered from one feed to the next, so each case starts with a new
        // object.
        HostChords chords;
        std::vector<ChordAction> got;
        for (const auto& k : cases[i].keys) got.push_back(chords.feed(chord_key(k)));
        EXPECT_EQ(got, cases[i].actions);
    }
}

TEST(StatusLine, DrivesDisksAndChords) {
    struct Case {
        std::vector<DriveStatus> drives;
        std::string starts;
    };
    // Disk indexes count from zero and are shown from one: index 1 of 3 reads (2/3). A name gets
    // at most 16 columns, the last of them '~' when it is cut, so the long folder name keeps 15
    // characters. A drive with neither a name nor several disks is left out.
    const std::vector<Case> cases = {
        {{{'A', true, 1, 3, "DISK2"}, {'C', false, 0, 1, "harddisk"}},
         " A: DISK2 (2/3)  C: harddisk  | "},
        {{{'A', true, 0, 2, ""}, {'C', false, 0, 1, ""}}, " A: (1/2)  | "},  // C says nothing
        {{{'C', false, 0, 1, "a-folder-name-far-too-long"}}, " C: a-folder-name-f~  | "},
    };
    for (const auto& c : cases) {
        // The text is padded to exactly the width asked for, so it can overwrite a whole line.
        const std::string text = status_text(c.drives, false, 100);
        EXPECT_EQ(text.size(), 100u);
        EXPECT_EQ(text.find(c.starts), 0u) << text;
        EXPECT_NE(text.find("Ctrl+] q: power off"), std::string::npos) << text;
    }
    // On a narrow line the names are cut shorter, then left out, before the chords are.
    const std::vector<DriveStatus> named = {{'A', true, 0, 2, "DISK1"},
                                            {'C', false, 0, 1, "hd_plain"}};
    const std::string eighty = status_text(named, false, 80);
    EXPECT_EQ(eighty.find(" A: DISK1 (1/2)  C: hd_plain  | "), 0u) << eighty;
    EXPECT_NE(eighty.find("Ctrl+] q: power off"), std::string::npos) << eighty;
    // Two columns fewer than before cost the longer name two: hd_plain (8) becomes hd_pl~ (6),
    // while DISK1 still fits.
    const std::string narrower = status_text(named, false, 78);
    EXPECT_EQ(narrower.find(" A: DISK1 (1/2)  C: hd_pl~  | "), 0u) << narrower;
    const std::string sixty = status_text(named, false, 60);
    EXPECT_EQ(sixty.find(" A: (1/2)  | "), 0u) << sixty;
    const std::vector<DriveStatus> drives = {{'A', true, 1, 3, ""}};
    // Ten columns hold just the drive part, and the chords are cut off.
    EXPECT_EQ(status_text(drives, false, 10), " A: (2/3) ");
    const std::string pending = status_text(drives, true, 100);
    EXPECT_NE(pending.find("q: power off"), std::string::npos) << pending;
    EXPECT_NE(pending.find("Esc: cancel"), std::string::npos) << pending;
    // A notice takes the place of the chords rather than being added to them.
    const std::string notice = status_text(drives, false, 100, "No further disk");
    EXPECT_NE(notice.find("| No further disk"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("power off"), std::string::npos) << notice;
}

// "next disk" is offered, in the chords and after the prefix, only where a drive has a set of
// several disks to go to.
TEST(StatusLine, NextDiskOnlyWithADiskSet) {
    struct Case {
        const char* what;
        std::vector<DriveStatus> drives;
        bool offered;
    };
    const std::vector<Case> cases = {
        {"a set of two", {{'A', true, 0, 2, "DISK1"}, {'C', false, 0, 1, "hd"}}, true},
        {"a set on B:", {{'B', true, 1, 3, "D2"}}, true},
        {"fixed drive only", {{'C', false, 0, 1, "hd"}}, false},
        {"one floppy disk", {{'A', true, 0, 1, "DISK1"}, {'C', false, 0, 1, "hd"}}, false},
        {"nothing named", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both texts are checked, the usual one and the one shown after the prefix, since each
        // lists its chords separately.
        for (const bool pending : {false, true}) {
            const std::string text = status_text(c.drives, pending, 120);
            EXPECT_EQ(text.find("next disk") != std::string::npos, c.offered) << text;
            EXPECT_NE(text.find("q: power off"), std::string::npos) << text;
        }
    }
}

TEST(DriveLabel, OneWayForEveryFrontEnd) {
    struct Case {
        char drive;
        const char* name;
        int index, count;
        const char* label;
    };
    // A count of 0 drops the numbering, and with no name either only "D:" remains, without a
    // trailing space. File names keep their extension.
    const Case cases[] = {
        {'A', "DISK1", 0, 2, "A: DISK1 (1/2)"},
        {'A', "DISK2.IMG", 1, 2, "A: DISK2.IMG (2/2)"},
        {'A', "", 2, 3, "A: (3/3)"},
        {'C', "harddisk", 0, 0, "C: harddisk"},
        {'D', "", 0, 0, "D:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drive_label(c.drive, c.name, c.index, c.count), c.label);
    }
}

// The one rule of the drive line with each front-end's limits: the window's title (every drive
// with something to say), the page (only the drives a disk goes into), the terminal's status
// line (names cut, at a character of the UTF-8 name, to fit).
TEST(DriveLine, EachFrontEndsLimits) {
    const std::vector<DriveStatus> drives = {{'A', true, 0, 2, "DISK1"},
                                             {'B', true, 1, 3, ""},
                                             {'C', false, 0, 1, "harddisk"},
                                             {'D', false, 0, 1, ""},
                                             {'E', false, 0, 1, "Übersetzung"}};
    struct Case {
        const char* what;
        DriveLineRules rules;
        const char* line;
    };
    const Case cases[] = {
        {"the window", {}, "A: DISK1 (1/2), B: (2/3), C: harddisk, E: Übersetzung"},
        {"the page", {.removable_only = true}, "A: DISK1 (1/2), B: (2/3)"},
        {"names cut",
         {.name_limit = 4, .separator = "  "},
         "A: DIS~ (1/2)  B: (2/3)  C: har~  E: Üb~"},
        {"names cut before a character they would split",
         {.name_limit = 2},
         "A: D~ (1/2), B: (2/3), C: h~, E: ~"},
        {"names left out", {.name_limit = 0}, "A: (1/2), B: (2/3)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drive_line(drives, c.rules), c.line) << c.what;
    }
    EXPECT_EQ(drive_line({}, {}), "");
}

// Ctrl+F4 goes through the set and round again; the notice says which disk is in, and says
// when the set has begun anew.
TEST(NextDisk, NoticesGoRoundTheSet) {
    test::TempDir dir("next_disk");
    for (const char* d : {"DISK1", "DISK2", "DISK3", "hd"})
        std::filesystem::create_directory(dir / d);
    Machine m{MachineConfig{}};
    // The mount result is false on success. C: comes first and alone, so that a single folder is
    // shown not to count as a set.
    ASSERT_FALSE(m.dos().mount('C', {dir / "hd"}));
    EXPECT_FALSE(has_disk_set(m));
    EXPECT_EQ(insert_next_disk(m), "No further disk to insert: no drive has a set of disks");
    ASSERT_FALSE(m.dos().mount('A', {dir / "DISK1", dir / "DISK2", dir / "DISK3"}));
    EXPECT_TRUE(has_disk_set(m));
    // Each call moves the machine on by one disk, so the order of the notices matters. Mounting
    // leaves disk 1 in; the first call therefore reports disk 2, the third wraps round with
    // "again", and the fourth is worded normally once more.
    for (const char* notice : {"Disk 2 of 3 is in A:", "Disk 3 of 3 is in A:",
                               "Disk 1 of 3 is in A: again", "Disk 2 of 3 is in A:"}) {
        EXPECT_EQ(insert_next_disk(m), notice);
    }
}

TEST(ScreenText, NonBlankRowsAsUtf8) {
    // 80 columns by 25 rows, two bytes a cell: the character, then its attribute.
    std::vector<uint8_t> cells(4000);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    auto put = [&](int x, int y, std::string_view s) {
        for (size_t i = 0; i < s.size(); ++i) {
            // Only the character byte is written. Column 79 of row 24 lands at (24 * 80 + 79) * 2
            // = 3998, the last character of the screen.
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
    // Rows 5 to 23 are blank, and blank rows between text are kept as empty lines; those above the
    // first text, here rows 0 and 1, are dropped. Spaces are trimmed at the end of a row but kept
    // before text, hence the 79 before the x.
    for (int i = 0; i < 19; ++i) expected += "\n";
    expected += std::string(79, ' ') + "x\n";
    EXPECT_EQ(screen_text(cells), expected);

    // A narrow terminal gets rows broken at its width; a C locale gets ASCII.
    std::string narrow = "Install OK !!\n\n   \u2554\u2550\u263A\n";
    for (int i = 0; i < 19; ++i) narrow += "\n";
    // The 80 columns break into 30, 30 and 20. The first two pieces are blank but keep their
    // spaces, because the row goes on to the x; wholly blank rows stay single empty lines.
    narrow +=
        std::string(30, ' ') + "\n" + std::string(30, ' ') + "\n" + std::string(19, ' ') + "x\n";
    EXPECT_EQ(screen_text(cells, 30), narrow);
    std::string plain = "Install OK !!\n\n   +=@\n";
    for (int i = 0; i < 19; ++i) plain += "\n";
    plain += std::string(79, ' ') + "x\n";
    EXPECT_EQ(screen_text(cells, 80, false), plain);
}

TEST(PlainGlyphs, LineDrawingOrAscii) {
    struct Case {
        uint8_t code;
        char line_drawing, ascii;
    };
    // line_drawing is a letter of the VT100 line-drawing set, or 0 where that set offers nothing
    // and the ASCII form has to serve. Double and single lines share a letter there: 0xC9 and 0xDA
    // are both 'l', the upper left corner.
    const std::vector<Case> cases = {
        {'A', 0, 'A'},    {0xC9, 'l', '+'}, {0xDA, 'l', '+'}, {0xBC, 'j', '+'},
        {0xCD, 'q', '='}, {0xB3, 'x', '|'}, {0xC5, 'n', '+'}, {0xB0, 0, ':'},
        {0xB1, 'a', '%'}, {0xB2, 'h', '#'}, {0xDB, '0', '#'}, {0x82, 0, 'e'},
        {0x1A, '+', '>'}, {0xFA, 0, '.'},   {0x00, 0, ' '},   {0xFF, 0, ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.code});
        EXPECT_EQ(plain_glyph(c.code).line_drawing, c.line_drawing);
        EXPECT_EQ(plain_glyph(c.code).ascii, c.ascii);
    }
    // Whatever the code, the ASCII form must be printable: a control character would move the
    // cursor or start a sequence instead of filling its cell. The counter is an int because a
    // uint8_t would never reach 256.
    for (int code = 0; code < 256; ++code) {
        const char ascii = plain_glyph(static_cast<uint8_t>(code)).ascii;
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << code;
    }
}

}  // namespace
}  // namespace pc::host::term
