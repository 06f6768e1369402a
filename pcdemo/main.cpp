// pcdemo: a look at the machine's text screen and keyboard. It shows the 256 glyphs of the
// character set, the 16 x 16 colour pairs, and the BIOS word of every key pressed; G opens the
// graphics screen, Esc ends it.
#include <array>
#include <cstdio>
#include <string>

#include "core/machine.h"
#include "graphics_screen.h"
#include "launcher/launcher.h"
#include "runtime/conio.h"

namespace {

using namespace pc;

// What --help and the manual page say of the program; {command} is the name it was called by.
constexpr const char* kAbout =
    "{command} shows the emulated PC itself: the 256 glyphs of its character set, the 16 x 16 "
    "colour pairs of its text mode, and the BIOS word (scan code and character) of each key "
    "pressed. G opens a graphics screen in EGA mode 10h, run with the program's own keyboard "
    "and timer handlers: a tile for each scan code lights while its key is held, and a counter "
    "and a bar show the timer's ticks. It ends with exit code 0.\n"
    "\n"
    "Keys:\n"
    "  any key       shows its BIOS word on the text screen\n"
    "  G             opens the graphics screen\n"
    "  Esc           on the graphics screen: back to the text screen; on the text screen: "
    "end\n"
    "\n"
    "Files:\n"
    "  none          pcdemo reads and writes no files\n"
    "\n"
    "Examples:\n"
    "  In this terminal, then in a window:\n"
    "    $ {command}\n"
    "    $ {command} --display window\n";

constexpr uint8_t kTitle = 0x1F;  // bright white on blue
// Bits 4-7 of an attribute are the background and bits 0-3 the foreground, so 07h is light grey on
// black.
constexpr uint8_t kLabel = 0x07;

// Columns and rows count from 1 here, while put_cell takes one cell index from 0, hence both
// subtractions. With 80 columns, x = 2 and y = 3 give 2 * 80 + 1 = 161. Nothing is clipped: text
// longer than its row runs on into the next one.
void put_text(Machine& m, int x, int y, std::string_view text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        conio::put_cell(m, (y - 1) * conio::kColumns + (x - 1) + static_cast<int>(i),
                        static_cast<uint8_t>(text[i]), attribute);
    }
}

void draw_glyphs(Machine& m) {
    put_text(m, 2, 3, "Glyphs 00h-FFh", kLabel);
    for (int code = 0; code < 256; ++code) {
        // The high half of the code picks the row and the low half the column, with a free cell
        // between glyphs. Code 41h gives row 4 and column 1, which is screen row 8, column 4.
        const int row = code / 16;
        const int col = code % 16;
        conio::put_cell(m, (4 + row - 1) * conio::kColumns + (2 + col * 2 - 1),
                        static_cast<uint8_t>(code), kLabel);
    }
}

void draw_colours(Machine& m) {
    put_text(m, 40, 3, "Colours: back down, fore across", kLabel);
    constexpr std::string_view kHex = "0123456789ABCDEF";
    for (int back = 0; back < 16; ++back) {
        for (int fore = 0; fore < 16; ++fore) {
            // Background 1 with foreground 15 gives 1Fh, the pair the title uses. Backgrounds 8-15
            // set bit 7, so they need the blink setting draw_text_screen makes first.
            const auto attribute = static_cast<uint8_t>(back << 4 | fore);
            const int at = (4 + back - 1) * conio::kColumns + (40 + fore * 2 - 1);
            conio::put_cell(m, at, static_cast<uint8_t>(kHex[back]), attribute);
            conio::put_cell(m, at + 1, static_cast<uint8_t>(kHex[fore]), attribute);
        }
    }
}

// Splits a BIOS word into its halves: 1E61h becomes "1E61h  scan 1Eh  ascii 61h a". Codes below
// 20h are control codes, or 0 for keys without a character, and show as a blank.
std::string describe(uint16_t word) {
    char line[80];
    const auto ascii = static_cast<uint8_t>(word);
    std::snprintf(line, sizeof line, "%04Xh  scan %02Xh  ascii %02Xh %c", word, word >> 8, ascii,
                  ascii >= 0x20 ? static_cast<char>(ascii) : ' ');
    return line;
}

using KeyLog = std::array<std::string, 3>;

// Redraws everything from the log and keeps no state of its own, so it also serves after the
// graphics screen, whose mode changes wipe the text and its settings.
void draw_text_screen(Machine& m, const KeyLog& log) {
    conio::set_blink(m, false);  // bit 7 is a bright background, so all 16 backgrounds show
    conio::textattr(m, kLabel);
    conio::clrscr(m);
    put_text(m, 1, 1,
             " pcdemo: the text screen and keyboard of the machine. Press keys; Esc ends.     ",
             kTitle);
    draw_glyphs(m);
    draw_colours(m);
    put_text(m, 2, 21, "Keys (BIOS word = scan code << 8 | ASCII):", kLabel);
    for (int i = 0; i < 3; ++i) {
        std::string line = log[static_cast<size_t>(i)];
        // Every entry fills exactly 60 cells; those still empty at the start come out as blanks.
        line.resize(60, ' ');
        put_text(m, 4, 22 + i, line, i == 0 ? static_cast<uint8_t>(0x0E) : kLabel);
    }
    put_text(m, 2, 25,
             "G: graphics screen (EGA 640x350, own keyboard and timer handlers); Esc returns",
             kLabel);
    conio::set_cursor_shape(m, 0x20, 0);  // hidden
}

int pcdemo(Machine& m) {
    KeyLog log;
    draw_text_screen(m, log);
    for (;;) {
        const auto word = static_cast<uint16_t>(conio::bioskey(m, 0));
        // The oldest entry is overwritten first; copying in the other order would put the same
        // text in both lower lines.
        log[2] = log[1];
        log[1] = log[0];
        log[0] = describe(word);
        const auto ascii = static_cast<uint8_t>(word);
        if (ascii == 0x1B) break;
        // The call returns in text mode. Its keyboard handler does not chain to the BIOS one, so
        // the Esc press that closes it is not read by bioskey as the end of the program.
        if (ascii == 'g' || ascii == 'G') demo::run_graphics_screen(m);
        draw_text_screen(m, log);
    }
    // The hidden cursor and the colours outlast the loop, so they are set back before the closing
    // message.
    conio::set_cursor_shape(m, 6, 7);
    conio::textattr(m, kLabel);
    conio::clrscr(m);
    m.write_stdout("pcdemo ended.\r\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::host::launch(argc, argv, {"pcdemo", kAbout, pcdemo, pc::host::Display::terminal});
}
