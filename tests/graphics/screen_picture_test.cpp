// Pictures of the screen: the console font in code page 437 order, the palette's colours, and
// the PNG files of both modes read back with libpng.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "common/console_font.h"
#include "common/cp437.h"
#include "common/screen_change.h"
#include "common/screen_image.h"
#include "common/shown_picture.h"
#include "core/machine.h"
#include "files/console_font_file.h"
#include "files/dumps.h"
#include "hw/ega.h"
#include "hw/ega_palette.h"
#include "hw/video_modes.h"
#include "psf/psf_font.h"
#include "support/png.h"
#include "support/temp_dir.h"

namespace pc::host {
namespace {

TEST(EgaPalette, SixBitValuesToColours) {
    struct Case {
        uint8_t value;
        Rgb rgb;
    };
    constexpr Case cases[] = {
        {0x00, {0x00, 0x00, 0x00}}, {0x01, {0x00, 0x00, 0xAA}}, {0x14, {0xAA, 0x55, 0x00}},
        {0x07, {0xAA, 0xAA, 0xAA}}, {0x38, {0x55, 0x55, 0x55}}, {0x24, {0xFF, 0x00, 0x00}},
        {0x36, {0xFF, 0xFF, 0x00}}, {0x3F, {0xFF, 0xFF, 0xFF}}, {0x20, {0x55, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value));
        EXPECT_EQ(ega_rgb(c.value), c.rgb);
    }
}

ConsoleFont default_font() {
    auto font = load_console_font();
    if (auto* error = std::get_if<std::string>(&font)) ADD_FAILURE() << *error;
    return std::get<ConsoleFont>(font);
}

TEST(ConsoleFontFile, SystemFontCoversCodePage437) {
    const ConsoleFont font = default_font();
    EXPECT_EQ(font.height, 16);
    EXPECT_TRUE(font.missing.empty());
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(font.glyphs[0xDB][row], 0xFF) << row;  // full block
    const auto lit = [&font](uint8_t code) {
        int dots = 0;
        for (int y = 0; y < font.height; ++y) {
            for (int x = 0; x < 8; ++x) dots += font.dot(code, x, y);
        }
        return dots;
    };
    EXPECT_EQ(lit(0x00), 0);
    EXPECT_EQ(lit(0x20), 0);
    EXPECT_GT(lit('A'), 10);
    EXPECT_GT(lit(0x01), 10);  // the smiley, not a control code's blank
    // Lower half block: dark at the top, solid at the bottom.
    EXPECT_EQ(font.glyphs[0xDC][0], 0x00);
    EXPECT_EQ(font.glyphs[0xDC][static_cast<size_t>(font.height - 1)], 0xFF);
}

// A PSF2 font whose glyphs are stored in reverse order, with a Unicode table that says so.
std::vector<uint8_t> reversed_psf2() {
    std::vector<uint8_t> b;
    const auto word = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    word(0x864AB572);
    word(0);    // version
    word(32);   // header size
    word(1);    // has a Unicode table
    word(256);  // glyphs
    word(2);    // bytes per glyph
    word(2);    // height
    word(8);    // width
    for (int g = 0; g < 256; ++g) {
        b.push_back(static_cast<uint8_t>(255 - g));  // row 0 names the code it shows
        b.push_back(0);
    }
    for (int g = 0; g < 256; ++g) {
        std::string utf8;
        append_utf8(utf8, cp437_to_unicode(static_cast<uint8_t>(255 - g)));
        b.insert(b.end(), utf8.begin(), utf8.end());
        b.push_back(0xFF);
    }
    return b;
}

TEST(ConsoleFontFile, GlyphsArePutInCodePageOrderByTheUnicodeTable) {
    auto parsed = parse_console_font(reversed_psf2());
    ASSERT_TRUE(std::holds_alternative<ConsoleFont>(parsed)) << std::get<std::string>(parsed);
    const ConsoleFont& font = std::get<ConsoleFont>(parsed);
    EXPECT_FALSE(font.in_cp437_order);
    // 00h and 20h both show a space: both get the glyph that the table gives to U+0020.
    EXPECT_EQ(font.glyphs[0x00][0], 0x20);
    for (int code = 1; code < 256; ++code) EXPECT_EQ(font.glyphs[code][0], code) << code;
}

TEST(ConsoleFontFile, BadFilesGiveAnError) {
    for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3, 4, 5},
                              std::vector<uint8_t>{0x36, 0x04, 0x00, 0x10, 0x00}}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(parse_console_font(bytes)));
    }
    EXPECT_TRUE(std::holds_alternative<std::string>(load_console_font("/nonexistent/font.psf")));
}

// A PSF2 font of `count` glyphs `width` dots wide and 2 rows high, each glyph's rows filled
// with its own number; `table` (UTF-8, one character per glyph) is appended when given.
struct Psf2Header {
    uint32_t header_size = 32;
    uint32_t flags = 1;
    uint32_t count = 3;
    uint32_t bytes_per_glyph = 2;
    uint32_t height = 2;
    uint32_t width = 8;
};

std::vector<uint8_t> psf2(const Psf2Header& h, size_t glyph_bytes, std::string_view table) {
    std::vector<uint8_t> b;
    for (const uint32_t v :
         {0x864AB572u, 0u, h.header_size, h.flags, h.count, h.bytes_per_glyph, h.height, h.width}) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    for (size_t i = 0; i < glyph_bytes; ++i) b.push_back(static_cast<uint8_t>(i / 2));
    b.insert(b.end(), table.begin(), table.end());
    return b;
}

TEST(PsfFile, DamagedHeadersAndTablesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::string table =
        "a\xFF"
        "b\xFF"
        "c\xFF";
    const Case cases[] = {
        {"empty", {}, "not a PSF"},
        {"glyph rows disagree", psf2({.bytes_per_glyph = 3}, 9, table), "glyph size"},
        {"no height", psf2({.bytes_per_glyph = 0, .height = 0}, 0, table), "glyph size"},
        {"absurd width", psf2({.width = 0xFFFFFFFF}, 6, table), "glyph size"},
        {"glyphs cut short", psf2({}, 5, ""), "glyphs are cut short"},
        // A count whose glyphs would not fit in any file: no size computed from it may wrap.
        {"huge count", psf2({.count = 0xFFFFFFFF}, 6, table), "glyphs are cut short"},
        {"glyphs past the end", psf2({.header_size = 0xFFFFFFF0}, 6, table), "cut short"},
        {"table cut short",
         psf2({}, 6,
              "a\xFF"
              "b\xFF"),
         "table is cut short"},
        {"malformed table",
         psf2({}, 6,
              "a\xFF\xC3(\xFF"
              "c\xFF"),
         "malformed"},
        {"psf1 cut short", {0x36, 0x04, 0x00, 0x10, 0x00}, "glyphs are cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = psf::parse_psf(c.bytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_NE(std::get<std::string>(parsed).find(c.reason), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

TEST(PsfFile, WideGlyphsKeepTheirRowsAndTheTableNamesThem) {
    // 10 dots wide: two bytes a row, the second holding dots 8 and 9.
    auto bytes = psf2({.count = 2, .bytes_per_glyph = 4, .width = 10}, 0, "");
    for (const int v : {0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0xFF, 0xC0})
        bytes.push_back(static_cast<uint8_t>(v));
    const std::string table =
        "x\xFE"
        "ab\xFF"
        "\xE2\x96\x88\xFF";  // x, the sequence ab; full block
    bytes.insert(bytes.end(), table.begin(), table.end());
    const auto parsed = psf::parse_psf(bytes);
    ASSERT_TRUE(std::holds_alternative<psf::PsfFont>(parsed)) << std::get<std::string>(parsed);
    const auto& font = std::get<psf::PsfFont>(parsed);
    EXPECT_EQ(font.bytes_per_row, 2);
    EXPECT_TRUE(font.dot(0, 0, 0));
    EXPECT_FALSE(font.dot(0, 9, 0));
    EXPECT_TRUE(font.dot(0, 9, 1));
    EXPECT_FALSE(font.dot(1, 0, 0));
    EXPECT_TRUE(font.dot(1, 9, 1));
    // A sequence names no single character: 'a' and 'b' have no glyph, 'x' and the block have.
    EXPECT_EQ(font.glyph_of, (std::map<char32_t, size_t>{{U'x', 0}, {U'\u2588', 1}}));
    // The window draws 8-dot fonts only, and says so.
    const auto for_window = parse_console_font(bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(for_window));
    EXPECT_NE(std::get<std::string>(for_window).find("8 dots"), std::string::npos);
}

TEST(TextPicture, CellsBlinkAndCursor) {
    Machine m;
    const ConsoleFont font = default_font();
    auto cells = m.text_cells();
    cells[0] = 0xDB;  // full block, white on blue, blinking
    cells[1] = 0x9F;
    cells[2] = 0xC4;  // horizontal line: runs into the gap column
    cells[3] = 0x0E;
    m.video().cursor_x = 5;
    m.video().cursor_y = 0;
    const Rgb white{0xFF, 0xFF, 0xFF}, blue{0x00, 0x00, 0xAA}, yellow{0xFF, 0xFF, 0x55};
    const Rgb grey{0xAA, 0xAA, 0xAA}, black{0, 0, 0};

    Image on = text_image(m, font, BlinkPhase{true, true});
    ASSERT_EQ(on.width, 720u);
    ASSERT_EQ(on.height, 400u);
    const auto px = [](const Image& i, size_t x, size_t y) { return i.pixels[y * i.width + x]; };
    EXPECT_EQ(px(on, 0, 0), white);
    EXPECT_EQ(px(on, 8, 15), white);  // the gap column of a block character
    Image off = text_image(m, font, BlinkPhase{false, false});
    EXPECT_EQ(px(off, 0, 0), blue);
    size_t line_row = 0;
    for (size_t y = 0; y < 16; ++y) {
        if (px(on, 9 + 4, y) == yellow) line_row = y;
    }
    ASSERT_NE(line_row, 0u);
    EXPECT_EQ(px(on, 9 + 8, line_row), yellow);
    // The cursor: an underline at the bottom of cell 5 in the "on" half only.
    EXPECT_EQ(px(on, 5 * 9 + 3, 15), grey);
    EXPECT_EQ(px(off, 5 * 9 + 3, 15), black);
    // Blink off: bit 7 is a bright background and nothing blinks.
    m.video().blink = false;
    off = text_image(m, font, BlinkPhase{false, false});
    EXPECT_EQ(px(off, 0, 0), white);
    cells[0] = ' ';
    EXPECT_EQ(px(text_image(m, font, {}), 0, 0), (Rgb{0x55, 0x55, 0xFF}));
}

// What blinks decides whether a front-end wakes for the blink at all: a visible cursor in text
// mode, or a cell with bit 7 while bit 7 blinks; a screen without either is a still picture.
TEST(TextPicture, BlinksOnlyWhereSomethingBlinks) {
    struct Case {
        const char* name;
        uint8_t mode;
        bool cursor_shown;
        uint8_t attribute;  // of one cell
        bool blink;         // bit 7 blinks
        bool blinks;
    };
    constexpr Case cases[] = {
        {"cursor", 0x03, true, 0x07, true, true},
        {"no cursor, plain cells", 0x03, false, 0x07, true, false},
        {"no cursor, a blinking cell", 0x03, false, 0x8F, true, true},
        {"no cursor, bit 7 a bright background", 0x03, false, 0x8F, false, false},
        {"graphics", 0x10, true, 0x8F, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.video().mode = c.mode;
        m.video().cursor_start = c.cursor_shown ? 6 : 0x20;
        m.video().blink = c.blink;
        m.text_cells()[2 * 100 + 1] = c.attribute;
        EXPECT_EQ(screen_blinks(m), c.blinks);
        for (const uint64_t ms : {0u, 114u, 229u, 343u}) {
            const BlinkPhase phase = blink_phase(m, ms);
            // Characters 229 ms on and 229 off, the cursor 114 and 114; still when nothing blinks.
            EXPECT_EQ(phase.characters_on, !c.blinks || ms / 229 % 2 == 0) << ms;
            EXPECT_EQ(phase.cursor_on, !c.blinks || ms / 114 % 2 == 0) << ms;
        }
    }
    // The next change of either.
    EXPECT_EQ(ms_to_blink_change(0), 114u);
    EXPECT_EQ(ms_to_blink_change(200), 28u);
    EXPECT_EQ(ms_to_blink_change(228), 1u);
    EXPECT_EQ(ms_to_blink_change(229), 113u);
}

// A front-end redraws only the rows the shown picture says changed: after each change the
// picture equals one made whole, and the band holds just the cell rows that look different.
TEST(ShownPicture, RedrawsOnlyTheRowsThatChanged) {
    const ConsoleFont font = default_font();
    const size_t h = static_cast<size_t>(font.height);
    Machine m;
    m.text_cells()[2 * (3 * 80 + 4)] = 'A';
    m.text_cells()[2 * (9 * 80) + 1] = 0x8F;  // blinking on row 9
    m.video().cursor_x = 2;
    m.video().cursor_y = 5;
    ShownPicture picture;
    ASSERT_EQ(picture.update(m, font, {}), (RowBand{0, 25 * h}));
    struct Step {
        const char* name;
        std::function<void(Machine&)> change;
        BlinkPhase phase;
        RowBand rows;  // cell rows
    };
    const Step steps[] = {
        {"nothing", [](Machine&) {}, {}, {}},
        {"a cell", [](Machine& mm) { mm.text_cells()[2 * (12 * 80 + 7)] = 'B'; }, {}, {12, 13}},
        {"the cursor's half", [](Machine&) {}, {true, false}, {5, 6}},
        {"the characters' half", [](Machine&) {}, {false, false}, {9, 10}},
        {"the cursor moves", [](Machine& mm) { mm.video().cursor_y = 20; }, {false, true}, {5, 21}},
        {"the palette", [](Machine& mm) { mm.video().palette[1] = 0x3F; }, {false, true}, {0, 25}},
        {"bit 7 a bright background",
         [](Machine& mm) { mm.video().blink = false; },
         {false, true},
         {0, 25}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(m);
        const RowBand changed = picture.update(m, font, step.phase);
        EXPECT_EQ(changed, (RowBand{step.rows.top * h, step.rows.bottom * h}));
        EXPECT_TRUE(picture.image().pixels == text_image(m, font, step.phase).pixels);
    }
}

// What every front-end asks before it draws: a change is reported until it is shown (a front-end
// that holds a frame back for its frame rate asks again and must still be told), in text rows
// or graphics lines; what looks no different counts as shown.
TEST(ScreenChange, SaysWhatChangedUntilShown) {
    Machine m;
    ScreenChange change;
    struct Step {
        const char* name;
        std::function<void(Machine&, ScreenChange&)> act;
        BlinkPhase phase;
        RowBand rows;
        bool show;  // the front-end shows what it was told
    };
    const Step steps[] = {
        {"the first look", [](Machine&, ScreenChange&) {}, {}, {0, 25}, false},
        {"not shown: asked again", [](Machine&, ScreenChange&) {}, {}, {0, 25}, true},
        {"shown", [](Machine&, ScreenChange&) {}, {}, {}, false},
        {"a cell",
         [](Machine& mm, ScreenChange&) { mm.text_cells()[2 * (7 * 80)] = 'x'; },
         {},
         {7, 8},
         false},
        {"a second cell, the first not shown",
         [](Machine& mm, ScreenChange&) { mm.text_cells()[2 * (15 * 80)] = 'y'; },
         {},
         {7, 16},
         true},
        {"the characters' blink with nothing blinking",
         [](Machine&, ScreenChange&) {},
         {false, true},
         {},
         false},
        {"and again: it counts as shown", [](Machine&, ScreenChange&) {}, {false, true}, {}, false},
        {"forgotten", [](Machine&, ScreenChange& c) { c.forget(); }, {false, true}, {0, 25}, true},
        {"graphics mode",
         [](Machine& mm, ScreenChange&) { mm.video().mode = kGraphicsMode; },
         {},
         {0, 350},
         true},
        {"a byte of line 100",
         [](Machine& mm, ScreenChange&) { mm.ega().plane(2)[100 * Ega::kBytesPerLine + 3] = 1; },
         {},
         {100, 101},
         true},
        {"graphics does not blink", [](Machine&, ScreenChange&) {}, {false, false}, {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(m, change);
        EXPECT_EQ(change.look(m, step.phase), step.rows);
        if (step.show) change.shown();
    }
}

class PngDump : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(temp_.made()); }

    // Decodes a PNG file to RGB with libpng.
    static Image read_png(const std::filesystem::path& file) {
        std::string error;
        const auto picture = test::read_png(file, error);
        Image image;
        if (!picture) {
            ADD_FAILURE() << file << ": " << error;
            return image;
        }
        image.width = static_cast<size_t>(picture->width);
        image.height = static_cast<size_t>(picture->height);
        for (const auto& p : picture->pixels) image.pixels.push_back({p.r, p.g, p.b});
        return image;
    }

    test::TempDir temp_{"gfx_png"};
    std::filesystem::path dir_ = temp_.path();
};

TEST_F(PngDump, GraphicsModeThroughThePalette) {
    Machine m;
    Regs r;
    r.ax = 0x0010;
    m.int86(0x10, r);
    // Palette register 5 gets bright red; the border byte comes last.
    constexpr uint16_t kTable = 0x100;
    const uint16_t seg = m.psp_segment();
    for (uint16_t i = 0; i < 17; ++i) m.memory().write8(linear(seg, kTable + i), 0);
    m.memory().write8(linear(seg, kTable + 5), 0x24);
    r.ax = 0x1002;
    r.es = seg;
    r.dx = kTable;
    m.int86(0x10, r);
    // Colour 5 (planes 0 and 2) in the top-left dot and the bottom-right byte.
    m.out16(0x3C4, 0x0502);
    m.memory().write8(0xA0000, 0x80);
    m.memory().write8(0xA0000 + 27999, 0xFF);

    const auto file = dir_ / "screen.png";
    ASSERT_FALSE(dump_png(m, file).has_value());
    const Image image = read_png(file);
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 350u);
    const Rgb red{0xFF, 0, 0}, black{0, 0, 0};
    EXPECT_EQ(image.pixels[0], red);
    EXPECT_EQ(image.pixels[1], black);
    EXPECT_EQ(image.pixels[349 * 640 + 632], red);
    EXPECT_EQ(image.pixels[349 * 640 + 639], red);
    EXPECT_EQ(image.pixels[349 * 640 + 631], black);
}

TEST_F(PngDump, TextModeWithTheConsoleFont) {
    Machine m;
    m.text_cells()[0] = 'A';
    m.text_cells()[1] = 0x1E;  // yellow on blue
    const auto file = dir_ / "text.png";
    ASSERT_FALSE(dump_screen(m, file).has_value());
    const Image image = read_png(file);
    ASSERT_EQ(image.width, 720u);
    ASSERT_EQ(image.height, 400u);
    int yellow = 0, blue = 0;
    for (size_t y = 0; y < 16; ++y) {
        for (size_t x = 0; x < 9; ++x) {
            const Rgb p = image.pixels[y * 720 + x];
            yellow += p == Rgb{0xFF, 0xFF, 0x55};
            blue += p == Rgb{0x00, 0x00, 0xAA};
        }
    }
    EXPECT_GT(yellow, 10);
    EXPECT_EQ(yellow + blue, 9 * 16);
}

TEST_F(PngDump, UnwritablePlaceGivesAnError) {
    Machine m;
    const auto error = dump_png(m, dir_ / "no" / "such" / "dir.png");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("dir.png"), std::string::npos);
}

}  // namespace
}  // namespace pc::host
