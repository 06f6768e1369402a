/*
 * Works on the text screen in two ways: rectangle copies and single cells go straight to the
 * board's cell bytes, while cursor moves, typed text and key words go through the BIOS functions.
 * Callers count columns and rows from 1, the cells and the BIOS cursor from 0, so the conversion
 * happens here. The board's console state links separate calls: textattr sets the colour that
 * cputs and clrscr use, and getch leaves there the half key that kbhit also looks at. puttext,
 * cputs and clrscr poll once when done; put_cell does not, so a caller drawing cell by cell polls
 * itself.
 */
#include "runtime/conio.h"

#include <algorithm>

#include "bios/services.h"

namespace pc::conio {

namespace {

bool valid_rect(int left, int top, int right, int bottom) {
    return left >= 1 && left <= right && right <= kColumns && top >= 1 && top <= bottom &&
           bottom <= kRows;
}

// Call only after valid_rect has passed: a negative width would wrap to a huge size_t. The whole
// screen takes 80 * 25 * 2 = 4000 bytes.
size_t rect_bytes(int left, int top, int right, int bottom) {
    return static_cast<size_t>(right - left + 1) * static_cast<size_t>(bottom - top + 1) * 2;
}

}  // namespace

int gettext(ConsoleBoard& m, int left, int top, int right, int bottom, std::span<uint8_t> dest) {
    if (!valid_rect(left, top, right, bottom)) return 0;
    if (dest.size() < rect_bytes(left, top, right, bottom)) return 0;
    const auto cells = m.text_cells();
    const auto row_bytes = static_cast<size_t>(right - left + 1) * 2;
    size_t out = 0;
    for (int y = top; y <= bottom; ++y) {
        // Byte offset of the row's first cell: left 3, top 2 gives (1 * 80 + 2) * 2 = 164.
        const size_t from = (static_cast<size_t>(y - 1) * kColumns + (left - 1)) * 2;
        std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(from), row_bytes,
                    dest.begin() + static_cast<std::ptrdiff_t>(out));
        out += row_bytes;
    }
    return 1;
}

int puttext(ConsoleBoard& m, int left, int top, int right, int bottom,
            std::span<const uint8_t> src) {
    if (!valid_rect(left, top, right, bottom)) return 0;
    // Checked before the first row is copied, so a short source leaves the screen untouched.
    if (src.size() < rect_bytes(left, top, right, bottom)) return 0;
    auto cells = m.text_cells();
    const auto row_bytes = static_cast<size_t>(right - left + 1) * 2;
    size_t in = 0;
    for (int y = top; y <= bottom; ++y) {
        const size_t to = (static_cast<size_t>(y - 1) * kColumns + (left - 1)) * 2;
        std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(in), row_bytes,
                    cells.begin() + static_cast<std::ptrdiff_t>(to));
        in += row_bytes;
    }
    m.poll();
    return 1;
}

void put_cell(ConsoleBoard& m, int index, uint8_t ch, uint8_t attribute) {
    if (index < 0 || index >= kCells) return;
    auto cells = m.text_cells();
    cells[static_cast<size_t>(index) * 2] = ch;
    cells[static_cast<size_t>(index) * 2 + 1] = attribute;
}

uint16_t get_cell(const ConsoleBoard& m, int index) {
    if (index < 0 || index >= kCells) return 0;
    const auto cells = m.text_cells();
    // Character in the low byte: 'A' (41h) in attribute 07h reads as 0741h.
    return static_cast<uint16_t>(cells[static_cast<size_t>(index) * 2] |
                                 (cells[static_cast<size_t>(index) * 2 + 1] << 8));
}

void cputs(ConsoleBoard& m, std::string_view text) {
    const uint8_t attribute = m.conio_state().text_attribute;
    for (const char c : text) bios::teletype(m, static_cast<uint8_t>(c), attribute);
    m.poll();
}

void gotoxy(ConsoleBoard& m, int x, int y) {
    // The range check must precede the narrowing to a byte: x = 257 would otherwise land in column
    // 0.
    if (x < 1 || x > kColumns || y < 1 || y > kRows) return;
    bios::set_cursor(m, static_cast<uint8_t>(x - 1), static_cast<uint8_t>(y - 1));
}

int wherex(const ConsoleBoard& m) {
    return m.video().cursor_x + 1;
}
int wherey(const ConsoleBoard& m) {
    return m.video().cursor_y + 1;
}

void clrscr(ConsoleBoard& m) {
    const uint8_t attribute = m.conio_state().text_attribute;
    for (int i = 0; i < kCells; ++i) put_cell(m, i, ' ', attribute);
    bios::set_cursor(m, 0, 0);
    m.poll();
}

void textattr(ConsoleBoard& m, uint8_t attribute) {
    m.conio_state().text_attribute = attribute;
}

int bioskey(ConsoleBoard& m, int command) {
    Regs r;
    // The command travels in AH, so command 1 gives AX = 0100h.
    r.ax = static_cast<uint16_t>((command & 0xFF) << 8);
    if (command == 1) {
        bios::keyboard_service(m, r);
        // Carry is taken as "no key waiting", and AX is then not passed on.
        return r.carry ? 0 : r.ax;
    }
    bios::keyboard_service(m, r);
    // The shift flags are AL alone; AH is dropped.
    return command == 2 ? r.al() : r.ax;
}

// A key without a character takes two calls: the word 3B00h returns 0 and stores 3Bh, which the
// next call returns without reading the keyboard.
int getch(ConsoleBoard& m) {
    auto& state = m.conio_state();
    if (state.pending_scan) {
        const int scan = *state.pending_scan;
        // Cleared before returning, or every later call would give the same scan code again.
        state.pending_scan.reset();
        return scan;
    }
    const uint16_t word = m.read_key();
    const auto ascii = static_cast<uint8_t>(word);
    // Grey keys of an extended keyboard report E0h in place of 0.
    if (ascii == 0 || (ascii == 0xE0 && (word >> 8) != 0)) {
        state.pending_scan = static_cast<uint8_t>(word >> 8);
        return 0;
    }
    return ascii;
}

bool kbhit(ConsoleBoard& m) {
    // A stored scan code counts as a key, so a loop that calls getch only after kbhit still
    // collects the second half.
    return m.conio_state().pending_scan.has_value() || m.key_ready();
}

void set_cursor_shape(ConsoleBoard& m, uint8_t start, uint8_t end) {
    bios::set_cursor_shape(m, start, end);
}

void set_blink(ConsoleBoard& m, bool blink) {
    m.video().blink = blink;
}

void sound(ConsoleBoard& m, unsigned hz) {
    m.sound(hz);
}
void delay(ConsoleBoard& m, unsigned ms) {
    m.delay_ms(ms);
}
void nosound(ConsoleBoard& m) {
    m.nosound();
}

}  // namespace pc::conio
