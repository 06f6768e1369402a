/*
 * Carries out the BIOS video, keyboard and timer services on the machine's memory and registers.
 * The service functions choose an action by AH and return results in the caller's registers. Mode
 * and cursor are kept twice, in the display state and in the BIOS data area, and the setters here
 * write both, so changes should go through them. Teletype output writes cells, scrolls when it
 * runs off the last row, and ends by setting the cursor.
 */
#include <algorithm>
#include <array>
#include <span>

#include "bios/bios_data.h"
#include "bios/keyboard.h"
#include "bios/services.h"
#include "hw/ega.h"
#include "hw/video_modes.h"

namespace pc::bios {

namespace {

constexpr uint8_t kBlankAttribute = 0x07;

// Blank cells (a space in `attribute`) from cell `first` to the end of the screen.
void blank_from(std::span<uint8_t> cells, size_t first, uint8_t attribute) {
    for (size_t i = first * 2; i + 1 < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = attribute;
    }
}

void clear_text(Board& m) {
    blank_from(m.text_cells(), 0, kBlankAttribute);
}

}  // namespace

void scroll_up(Board& m, uint8_t attribute) {
    auto cells = m.text_cells();
    // The copy runs forward and its target starts before its source, so the overlap does no harm.
    // The last row is still in place afterwards and has to be blanked.
    std::copy(cells.begin() + kTextColumns * 2, cells.end(), cells.begin());
    blank_from(cells, (kTextRows - 1) * kTextColumns, attribute);
}

const std::array<uint8_t, 17>& default_palette() {
    // The EGA's standard 16 colours in its 6-bit rgbRGB format, border black.
    static constexpr std::array<uint8_t, 17> kPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                         0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B,
                                                         0x3C, 0x3D, 0x3E, 0x3F, 0x00};
    return kPalette;
}

// The position is not checked against the screen, so code that uses it must allow for a cell
// outside.
void set_cursor(Board& m, uint8_t x, uint8_t y) {
    auto& v = m.video();
    v.cursor_x = x;
    v.cursor_y = y;
    m.memory().write8(bda::kCursorPosition, x);
    m.memory().write8(bda::kCursorPosition + 1, y);
}

void set_cursor_shape(Board& m, uint8_t start, uint8_t end) {
    auto& v = m.video();
    v.cursor_start = start;
    v.cursor_end = end;
    m.memory().write8(bda::kCursorShape, end);
    m.memory().write8(bda::kCursorShape + 1, start);
}

// The mode number is stored as given. The text buffer is cleared for graphics modes too.
void set_mode(Board& m, uint8_t mode) {
    auto& v = m.video();
    v.mode = mode;
    v.blink = true;
    v.palette = default_palette();
    m.memory().write8(bda::kVideoMode, mode);
    m.memory().write16(bda::kScreenColumns, kTextColumns);
    clear_text(m);
    set_cursor(m, 0, 0);
    set_cursor_shape(m, 6, 7);
    m.ega().reset_for_mode(mode);
}

void teletype(Board& m, uint8_t ch, std::optional<uint8_t> attribute) {
    auto& v = m.video();
    // In a graphics mode the plain service only moves the cursor, while a call with an attribute
    // still writes the text buffer.
    const bool writes_cells = attribute.has_value() || v.mode == kTextMode;
    uint8_t x = v.cursor_x;
    uint8_t y = v.cursor_y;
    switch (ch) {
        case '\r':
            x = 0;
            break;
        case '\n':
            ++y;
            break;
        case '\b':
            if (x > 0) --x;
            break;
        case 7:
            break;  // the bell: no tone on a text write
        default: {
            if (writes_cells) {
                auto cells = m.text_cells();
                const size_t at = (size_t{y} * kTextColumns + x) * 2;
                // A program can put the cursor below the last row; the character is then dropped
                // instead of written past the buffer.
                if (at + 1 < cells.size()) {
                    cells[at] = ch;
                    // Without an attribute the cell keeps the colours it had.
                    if (attribute) cells[at + 1] = *attribute;
                }
            }
            if (++x >= kTextColumns) {
                x = 0;
                ++y;
            }
        }
    }
    // A line feed on row 24 makes y 25, so the text moves up and the cursor stays on row 24. The
    // row is held there even when nothing scrolls.
    if (y >= kTextRows) {
        if (writes_cells) scroll_up(m, attribute.value_or(kBlankAttribute));
        y = kTextRows - 1;
    }
    set_cursor(m, x, y);
}

void video_service(Board& m, Regs& r) {
    auto& v = m.video();
    switch (r.ah()) {
        case 0x00:
            // Bit 7 of AL is dropped, so 83h sets mode 03h, and the screen is cleared all the
            // same.
            set_mode(m, r.al() & 0x7F);
            break;
        case 0x01:
            set_cursor_shape(m, r.ch(), r.cl());
            break;
        case 0x02:
            set_cursor(m, r.dl(), r.dh());
            break;
        case 0x03:
            r.dx = static_cast<uint16_t>((v.cursor_y << 8) | v.cursor_x);
            r.cx = static_cast<uint16_t>((v.cursor_start << 8) | v.cursor_end);
            break;
        case 0x0E:
            teletype(m, r.al());
            break;
        case 0x0F:
            r.ax = static_cast<uint16_t>((kTextColumns << 8) | v.mode);
            // BH returns display page 0; BL keeps the caller's value.
            r.bx &= 0x00FF;
            break;
        case 0x10:
            if (r.al() == 0x03) {
                v.blink = r.bl() != 0;
            } else if (r.al() == 0x02) {
                // All palette registers and the border from ES:DX.
                for (size_t i = 0; i < v.palette.size(); ++i) {
                    // The 16-bit cast makes the offset wrap within the segment, and the mask keeps
                    // the six colour bits.
                    v.palette[i] = static_cast<uint8_t>(
                        m.memory().read8(linear(r.es, static_cast<uint16_t>(r.dx + i))) & 0x3F);
                }
            } else if (r.al() == 0x00 && r.bl() < 16) {
                v.palette[r.bl()] = r.bh() & 0x3F;
            } else if (r.al() == 0x01) {
                // Entry 16, after the sixteen colours, is the border.
                v.palette[16] = r.bh() & 0x3F;
            }
            break;
        default:
            break;
    }
}

void keyboard_service(Board& m, Regs& r) {
    switch (r.ah()) {
        case 0x00:
        case 0x10:
            r.ax = m.read_key();
            break;
        case 0x01:
        case 0x11: {
            // ZF is not modelled: carry stands for "no key".
            const bool ready = m.key_ready();
            r.carry = !ready;
            // The word is only peeked at, so the next read service still gets it. AX is left alone
            // when no key waits.
            if (ready) r.ax = *peek_key(m);
            break;
        }
        case 0x02:
        case 0x12:
            r.set_al(m.memory().read8(bda::kShiftFlags));
            break;
        default:
            break;
    }
}

void count_ticks(Board& m, uint64_t ticks) {
    Memory& mem = m.memory();
    const uint64_t count = static_cast<uint64_t>(mem.read16(bda::kTickCount)) |
                           (static_cast<uint64_t>(mem.read16(bda::kTickCount + 2)) << 16);
    // The BIOS day is 1,573,040 ticks long (0x1800B0); the flag says a midnight passed.
    constexpr uint64_t kTicksPerDay = 0x1800B0;
    // The sum is 64 bits wide, so a large number of ticks does not wrap at 32 bits before the
    // remainder is taken.
    const uint64_t total = count + ticks;
    if (total >= kTicksPerDay) mem.write8(bda::kMidnightFlag, 1);
    // A count of 1800AFh plus one tick gives 0 with the flag set. The flag stays 1 however many
    // days went by.
    const auto now = static_cast<uint32_t>(total % kTicksPerDay);
    mem.write16(bda::kTickCount, static_cast<uint16_t>(now));
    mem.write16(bda::kTickCount + 2, static_cast<uint16_t>(now >> 16));
}

void timer_interrupt(Board& m) {
    count_ticks(m, 1);
    // The count is updated first, so a program's hook sees the new tick. End of interrupt is sent
    // once the hook returns.
    m.interrupt(0x1C);  // the user tick hook
    m.out8(0x20, 0x20);
}

}  // namespace pc::bios
