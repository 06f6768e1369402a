/*
 * Turns scan codes into key words and queues them in the ring buffer of the BIOS data area. The
 * interrupt handler reads one code per call, updates the shift flags, has typed_key_word choose
 * the word, which falls back on translate and its table, and passes it to push_key; the readers
 * take words from the other end. The state that lasts between calls, namely shift flags, pending
 * E0h prefix, Alt number and buffer pointers, is in the machine's memory, so programs running
 * there can see and change it.
 */
#include "bios/keyboard.h"

#include <array>

#include "bios/bios_data.h"
#include "bios/host_typing.h"
#include "hw/scancodes.h"

namespace pc::bios {

namespace {

using bda::kAltDown, bda::kCapsLockOn, bda::kCtrlDown, bda::kLeftShiftDown, bda::kNumLockOn,
    bda::kRightShiftDown;

// The words of the standard PC keyboard BIOS for make codes 01h..58h: normal, Shift, Ctrl, Alt.
// 0 means the combination gives no word.
struct Row {
    // Scan code in the high byte, character in the low byte; a low byte of 0 marks a key without a
    // character, such as 0x4700.
    uint16_t normal, shifted, ctrl, alt;
};

// Indexed by make code and built at compile time. Rows not set below stay all zero, which
// translate reports as no word; that is how the shift keys come out empty.
constexpr std::array<Row, 0x59> kTable = [] {
    std::array<Row, 0x59> t{};
    auto set = [&t](uint8_t code, uint16_t n, uint16_t s, uint16_t c, uint16_t a) {
        t[code] = Row{n, s, c, a};
    };
    set(0x01, 0x011B, 0x011B, 0x011B, 0x0100);
    constexpr char digits[] = "1234567890-=";
    constexpr char shifted_digits[] = "!@#$%^&*()_+";
    // Make codes 02h to 0Dh follow the order of the strings. With i = 0 the row is 0x0231, 0x0221,
    // 0, 0x7800; with i = 11 it is 0x0D3D, 0x0D2B, 0, 0x8300.
    for (uint8_t i = 0; i < 12; ++i) {
        const auto code = static_cast<uint8_t>(0x02 + i);
        const auto hi = static_cast<uint16_t>(code << 8);
        t[code] = Row{static_cast<uint16_t>(hi | digits[i]),
                      static_cast<uint16_t>(hi | shifted_digits[i]), 0,
                      static_cast<uint16_t>((0x78 + i) << 8)};
    }
    // These three must follow the loop, which assigns whole rows and would put their Ctrl words
    // back to 0.
    t[0x03].ctrl = 0x0300;  // Ctrl+2 gives NUL
    t[0x07].ctrl = 0x071E;  // Ctrl+6 gives RS
    t[0x0C].ctrl = 0x0C1F;  // Ctrl+- gives US
    set(0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00);
    set(0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500);
    constexpr char letters_qp[] = "qwertyuiop";
    constexpr char letters_al[] = "asdfghjkl";
    constexpr char letters_zm[] = "zxcvbnm";
    // Fills consecutive make codes from `first` until the string ends. For z at 2Ch: 0x2C7A, Shift
    // 0x2C5A, Ctrl 0x2C1A, Alt 0x2C00. The arithmetic holds for lower-case ASCII letters only.
    auto letter_row = [&t](uint8_t first, const char* row) {
        for (uint8_t i = 0; row[i]; ++i) {
            const auto code = static_cast<uint8_t>(first + i);
            const auto hi = static_cast<uint16_t>(code << 8);
            const char c = row[i];
            t[code] = Row{static_cast<uint16_t>(hi | c), static_cast<uint16_t>(hi | (c - 32)),
                          static_cast<uint16_t>(hi | (c - 'a' + 1)), hi};
        }
    };
    letter_row(0x10, letters_qp);
    letter_row(0x1E, letters_al);
    letter_row(0x2C, letters_zm);
    set(0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00);
    set(0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00);
    set(0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00);
    set(0x27, 0x273B, 0x273A, 0, 0x2700);
    set(0x28, 0x2827, 0x2822, 0, 0x2800);
    set(0x29, 0x2960, 0x297E, 0, 0x2900);
    set(0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00);
    set(0x33, 0x332C, 0x333C, 0, 0x3300);
    set(0x34, 0x342E, 0x343E, 0, 0x3400);
    set(0x35, 0x352F, 0x353F, 0, 0x3500);
    set(0x37, 0x372A, 0x372A, 0x9600, 0x3700);
    set(0x39, 0x3920, 0x3920, 0x3920, 0x3920);
    // F1 to F10. F1 gives 0x3B00, 0x5400, 0x5E00, 0x6800 and F10 gives 0x4400, 0x5D00, 0x6700,
    // 0x7100.
    for (uint8_t i = 0; i < 10; ++i) {
        const auto code = static_cast<uint8_t>(0x3B + i);
        t[code] =
            Row{static_cast<uint16_t>(code << 8), static_cast<uint16_t>((0x54 + i) << 8),
                static_cast<uint16_t>((0x5E + i) << 8), static_cast<uint16_t>((0x68 + i) << 8)};
    }
    // Keypad: cursor words; Shift (or Num Lock) gives the digits.
    set(0x47, 0x4700, 0x4737, 0x7700, 0);
    set(0x48, 0x4800, 0x4838, 0x8D00, 0);
    set(0x49, 0x4900, 0x4939, 0x8400, 0);
    set(0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00);
    set(0x4B, 0x4B00, 0x4B34, 0x7300, 0);
    set(0x4C, 0x4C00, 0x4C35, 0x8F00, 0);
    set(0x4D, 0x4D00, 0x4D36, 0x7400, 0);
    set(0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00);
    set(0x4F, 0x4F00, 0x4F31, 0x7500, 0);
    set(0x50, 0x5000, 0x5032, 0x9100, 0);
    set(0x51, 0x5100, 0x5133, 0x7600, 0);
    set(0x52, 0x5200, 0x5230, 0x9200, 0);
    set(0x53, 0x5300, 0x532E, 0x9300, 0);
    set(0x57, 0x8500, 0x8700, 0x8900, 0x8B00);
    set(0x58, 0x8600, 0x8800, 0x8A00, 0x8C00);
    return t;
}();

// Alt with a grey cursor key (E0h prefix) has words of its own.
constexpr uint16_t grey_alt_word(uint8_t code) {
    // These make codes are shared with keys that have no prefix, so the table cannot hold both:
    // Alt with the main Enter is 0x1C00, with the grey one 0xA600.
    switch (code) {
        case 0x47:
            return 0x9700;
        case 0x48:
            return 0x9800;
        case 0x49:
            return 0x9900;
        case 0x4B:
            return 0x9B00;
        case 0x4D:
            return 0x9D00;
        case 0x4F:
            return 0x9F00;
        case 0x50:
            return 0xA000;
        case 0x51:
            return 0xA100;
        case 0x52:
            return 0xA200;
        case 0x53:
            return 0xA300;
        case 0x1C:
            return 0xA600;
        case 0x35:
            return 0xA400;
        default:
            return 0;
    }
}

// Linear address of segment 0040h. Head and tail are offsets from it, so a tail of 0x1E means
// address 0x41E.
constexpr uint16_t kSeg0040 = 0x400;

// The digit of a key of the numeric keypad (not a grey key), or nothing.
std::optional<uint8_t> keypad_digit(uint8_t code, bool extended) {
    constexpr std::array<int8_t, 12> kDigits = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0};  // 47h-52h
    // The range check has to come before the subtraction, which indexes the array.
    if (extended || code < scan::kHome || code > scan::kIns) return std::nullopt;
    const int8_t digit = kDigits[code - scan::kHome];
    if (digit < 0) return std::nullopt;
    return static_cast<uint8_t>(digit);
}

}  // namespace

// Depends on its arguments alone. Alt wins over Ctrl, and Ctrl over Shift and the locks.
std::optional<uint16_t> translate(uint8_t code, bool extended, uint8_t flags) {
    if (code >= kTable.size()) return std::nullopt;
    const Row& row = kTable[code];
    const bool shift = flags & (kLeftShiftDown | kRightShiftDown);
    const bool ctrl = flags & kCtrlDown;
    const bool alt = flags & kAltDown;
    uint16_t word = 0;
    if (alt) {
        word = extended ? grey_alt_word(code) : row.alt;
    } else if (ctrl) {
        word = row.ctrl;
    } else if (extended) {
        // Grey keys ignore Shift and Num Lock; the grey slash and Enter keep their character.
        word = row.normal;
    } else {
        bool use_shift = shift;
        const uint8_t ascii = static_cast<uint8_t>(row.normal);
        // Shift and Num Lock cancel each other: 47h gives 0x4737 with either one, 0x4700 with both
        // or neither.
        if (code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4E) {
            use_shift = shift != static_cast<bool>(flags & kNumLockOn);
        } else if (ascii >= 'a' && ascii <= 'z' && (flags & kCapsLockOn)) {
            // Caps Lock reverses Shift for letters only, so Shift+A with it on gives a lower-case
            // a, while digits and punctuation follow Shift alone.
            use_shift = !shift;
        }
        word = use_shift ? row.shifted : row.normal;
    }
    if (word == 0) return std::nullopt;
    return word;
}

// Head equal to tail means empty, so one of the 16 slots stays unused to tell full from empty.
// With tail 0x3C, next wraps to 0x1E, and the push fails if head is there.
bool push_key(Board& m, uint16_t word) {
    Memory& mem = m.memory();
    const uint16_t head = mem.read16(bda::kKeyBufferHead);
    const uint16_t tail = mem.read16(bda::kKeyBufferTail);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= bda::kKeyBufferEnd) next = bda::kKeyBufferFirst;
    if (next == head) return false;
    // The word is stored before the tail moves, so the tail never takes in a slot that is not yet
    // filled.
    mem.write16(kSeg0040 + tail, word);
    mem.write16(bda::kKeyBufferTail, next);
    return true;
}

std::optional<uint16_t> peek_key(Board& m) {
    Memory& mem = m.memory();
    const uint16_t head = mem.read16(bda::kKeyBufferHead);
    if (head == mem.read16(bda::kKeyBufferTail)) return std::nullopt;
    return mem.read16(kSeg0040 + head);
}

bool key_available(Board& m) {
    return peek_key(m).has_value();
}

// Moves the head only after peek_key has found a word; on an empty buffer nothing changes.
std::optional<uint16_t> pop_key(Board& m) {
    Memory& mem = m.memory();
    const auto word = peek_key(m);
    if (!word) return std::nullopt;
    uint16_t head = static_cast<uint16_t>(mem.read16(bda::kKeyBufferHead) + 2);
    if (head >= bda::kKeyBufferEnd) head = bda::kKeyBufferFirst;
    mem.write16(bda::kKeyBufferHead, head);
    return word;
}

void keyboard_interrupt(Board& m) {
    Memory& mem = m.memory();
    const uint8_t code = m.in8(0x60);
    const uint8_t b = m.in8(0x61);
    // Pulsing bit 7 of port 61h acknowledges the code to the keyboard; writing `b` back restores
    // the port's other bits as they were.
    m.out8(0x61, static_cast<uint8_t>(b | 0x80));
    m.out8(0x61, b);

    uint8_t flags3 = mem.read8(bda::kKeyboardFlags3);
    // The prefix arrives as an interrupt of its own, so it is remembered in bit 1 for the next
    // call. This early return needs its own end of interrupt.
    if (code == scan::kExtendedPrefix) {
        mem.write8(bda::kKeyboardFlags3, static_cast<uint8_t>(flags3 | 0x02));
        m.out8(0x20, 0x20);
        return;
    }
    const bool extended = flags3 & 0x02;
    // Cleared whatever the code is, so a prefix applies to exactly one code.
    mem.write8(bda::kKeyboardFlags3, static_cast<uint8_t>(flags3 & ~0x02));

    const bool release = code & scan::kBreakBit;
    const uint8_t make = code & 0x7F;
    uint8_t flags = mem.read8(bda::kShiftFlags);
    // Changes the local copy only; memory gets it after the switch.
    auto set_flag = [&](uint8_t bit) {
        flags = release ? static_cast<uint8_t>(flags & ~bit) : static_cast<uint8_t>(flags | bit);
    };
    bool handled = true;
    switch (make) {
        case scan::kLeftShift:
            // Keyboards send a fake shift with E0h around grey keys; the BIOS ignores it.
            if (!extended) set_flag(kLeftShiftDown);
            break;
        case scan::kRightShift:
            if (!extended) set_flag(kRightShiftDown);
            break;
        case scan::kCtrl:
            set_flag(kCtrlDown);
            break;
        case scan::kAlt:
            set_flag(kAltDown);
            // Released after a number on the keypad: that character, with no scan code.
            if (release) {
                // Zero stands for no number typed. Alt with 6 then 5 on the keypad queues 0x0041
                // on release.
                const uint8_t typed = mem.read8(bda::kAltKeypadCode);
                mem.write8(bda::kAltKeypadCode, 0);
                if (typed != 0) push_key(m, typed);
            }
            break;
        case scan::kCapsLock:
            if (!release) flags ^= kCapsLockOn;
            break;
        case scan::kNumLock:
            if (!release) flags ^= kNumLockOn;
            break;
        case scan::kScrollLock:
            break;
        default:
            // Modifier and lock keys skip the block below, so pressing Shift in the middle of an
            // Alt number does not reset it.
            handled = false;
    }
    mem.write8(bda::kShiftFlags, flags);
    if (!handled && !release) {
        // With Alt held the keypad's digits make a number, the character's code (mod 256, as
        // the byte keeps it); any other key starts it again.
        const auto digit = (flags & kAltDown) ? keypad_digit(make, extended) : std::nullopt;
        // Typing 3, 2, 1 makes 3, 32, then 321, kept as 65. The digits queue no word themselves,
        // as their Alt column is 0.
        const uint8_t typed = mem.read8(bda::kAltKeypadCode);
        mem.write8(bda::kAltKeypadCode,
                   digit ? static_cast<uint8_t>(typed * 10 + *digit) : uint8_t{0});
        // typed_with_code refers to the code last read from port 60h, so that port must not be
        // read again before this call.
        if (const auto word = typed_key_word(make, extended, flags, m.typed_with_code())) {
            push_key(m, *word);
        }
    }
    // End of interrupt to the interrupt controller, for releases and keys without a word too;
    // without it further keyboard interrupts would be held back.
    m.out8(0x20, 0x20);
}

}  // namespace pc::bios
