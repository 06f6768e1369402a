/*
 * Looks up keys by name or by ASCII character in two constant tables, and turns a key into the
 * bytes sent when it goes down or up. Both lookups scan their table from the top and return
 * nullopt when no row fits. Their result is only a description of the key: the caller passes its
 * `ScanKey` to `make_codes` and `break_codes`, and must press Shift itself when `CharKey` asks for
 * it. No state is kept between calls, so held keys are the caller's to track.
 */
#include "hw/scancodes.h"

#include <array>
#include <cctype>
#include <string>

namespace pc {

namespace {

struct NamedKey {
    std::string_view name;
    ScanKey key;
};

// Several names may share a key (Esc and Escape), but a name repeated in any letter case would
// never be reached, since the first match wins. Rows with equal codes can still be different keys:
// Up is 48h with the prefix, Keypad8 is 48h without it.
constexpr std::array kNamedKeys = {
    NamedKey{"Enter", {scan::kEnter, false}},
    NamedKey{"Esc", {scan::kEsc, false}},
    NamedKey{"Escape", {scan::kEsc, false}},
    NamedKey{"Backspace", {scan::kBackspace, false}},
    NamedKey{"Tab", {scan::kTab, false}},
    NamedKey{"Space", {scan::kSpace, false}},
    NamedKey{"Up", {scan::kUp, true}},
    NamedKey{"Down", {scan::kDown, true}},
    NamedKey{"Left", {scan::kLeft, true}},
    NamedKey{"Right", {scan::kRight, true}},
    NamedKey{"Home", {scan::kHome, true}},
    NamedKey{"End", {scan::kEnd, true}},
    NamedKey{"PgUp", {scan::kPgUp, true}},
    NamedKey{"PgDn", {scan::kPgDn, true}},
    NamedKey{"Ins", {scan::kIns, true}},
    NamedKey{"Insert", {scan::kIns, true}},
    NamedKey{"Del", {scan::kDel, true}},
    NamedKey{"Delete", {scan::kDel, true}},
    NamedKey{"Ctrl", {scan::kCtrl, false}},
    NamedKey{"Alt", {scan::kAlt, false}},
    NamedKey{"Shift", {scan::kLeftShift, false}},
    NamedKey{"F1", {0x3B, false}},
    NamedKey{"F2", {0x3C, false}},
    NamedKey{"F3", {0x3D, false}},
    NamedKey{"F4", {0x3E, false}},
    NamedKey{"F5", {0x3F, false}},
    NamedKey{"F6", {0x40, false}},
    NamedKey{"F7", {0x41, false}},
    NamedKey{"F8", {0x42, false}},
    NamedKey{"F9", {0x43, false}},
    NamedKey{"F10", {0x44, false}},
    NamedKey{"F11", {scan::kF11, false}},
    NamedKey{"F12", {scan::kF12, false}},
    // The numeric keypad's digits, with Num Lock off its cursor keys: Alt and a number on them
    // types that character.
    NamedKey{"Keypad0", {scan::kIns, false}},
    NamedKey{"Keypad1", {scan::kEnd, false}},
    NamedKey{"Keypad2", {scan::kDown, false}},
    NamedKey{"Keypad3", {scan::kPgDn, false}},
    NamedKey{"Keypad4", {scan::kLeft, false}},
    NamedKey{"Keypad5", {0x4C, false}},
    NamedKey{"Keypad6", {scan::kRight, false}},
    NamedKey{"Keypad7", {scan::kHome, false}},
    NamedKey{"Keypad8", {scan::kUp, false}},
    NamedKey{"Keypad9", {scan::kPgUp, false}},
};

// US layout: the unshifted and shifted character of each key of the main block.
struct CharRow {
    uint8_t code;
    char normal;
    char shifted;
};

// Apart from the space, no character appears twice, so the order of the rows does not affect the
// result.
constexpr std::array kCharKeys = {
    CharRow{0x02, '1', '!'},  CharRow{0x03, '2', '@'},  CharRow{0x04, '3', '#'},
    CharRow{0x05, '4', '$'},  CharRow{0x06, '5', '%'},  CharRow{0x07, '6', '^'},
    CharRow{0x08, '7', '&'},  CharRow{0x09, '8', '*'},  CharRow{0x0A, '9', '('},
    CharRow{0x0B, '0', ')'},  CharRow{0x0C, '-', '_'},  CharRow{0x0D, '=', '+'},
    CharRow{0x10, 'q', 'Q'},  CharRow{0x11, 'w', 'W'},  CharRow{0x12, 'e', 'E'},
    CharRow{0x13, 'r', 'R'},  CharRow{0x14, 't', 'T'},  CharRow{0x15, 'y', 'Y'},
    CharRow{0x16, 'u', 'U'},  CharRow{0x17, 'i', 'I'},  CharRow{0x18, 'o', 'O'},
    CharRow{0x19, 'p', 'P'},  CharRow{0x1A, '[', '{'},  CharRow{0x1B, ']', '}'},
    CharRow{0x1E, 'a', 'A'},  CharRow{0x1F, 's', 'S'},  CharRow{0x20, 'd', 'D'},
    CharRow{0x21, 'f', 'F'},  CharRow{0x22, 'g', 'G'},  CharRow{0x23, 'h', 'H'},
    CharRow{0x24, 'j', 'J'},  CharRow{0x25, 'k', 'K'},  CharRow{0x26, 'l', 'L'},
    CharRow{0x27, ';', ':'},  CharRow{0x28, '\'', '"'}, CharRow{0x29, '`', '~'},
    CharRow{0x2B, '\\', '|'}, CharRow{0x2C, 'z', 'Z'},  CharRow{0x2D, 'x', 'X'},
    CharRow{0x2E, 'c', 'C'},  CharRow{0x2F, 'v', 'V'},  CharRow{0x30, 'b', 'B'},
    CharRow{0x31, 'n', 'N'},  CharRow{0x32, 'm', 'M'},  CharRow{0x33, ',', '<'},
    CharRow{0x34, '.', '>'},  CharRow{0x35, '/', '?'},  CharRow{0x39, ' ', ' '},
};

// Comparing sizes first keeps `b[i]` in range and stops a prefix from matching: "F1" is not "F10".
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // `tolower` is undefined for negative values other than EOF, which a plain char above 7Fh
        // can be; hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<ScanKey> key_by_name(std::string_view name) {
    for (const auto& k : kNamedKeys) {
        if (equal_ignoring_case(k.name, name)) return k.key;
    }
    return std::nullopt;
}

// 'a' gives code 1Eh without Shift, 'A' the same code with Shift.
std::optional<CharKey> key_for_char(char c) {
    if (c == '\n' || c == '\r') return CharKey{{scan::kEnter, false}, false};
    if (c == '\t') return CharKey{{scan::kTab, false}, false};
    if (c == '\b') return CharKey{{scan::kBackspace, false}, false};
    // This 1Bh is the ASCII escape character; in the table above, 1Bh is the scan code of the ']'
    // key.
    if (c == 0x1B) return CharKey{{scan::kEsc, false}, false};
    for (const auto& row : kCharKeys) {
        // Tested before `shifted` so that a space, equal in both columns, does not ask for Shift.
        if (row.normal == c) return CharKey{{row.code, false}, false};
        if (row.shifted == c) return CharKey{{row.code, false}, true};
    }
    return std::nullopt;
}

std::vector<uint8_t> make_codes(ScanKey key) {
    if (key.extended) return {scan::kExtendedPrefix, key.code};
    return {key.code};
}

std::vector<uint8_t> break_codes(ScanKey key) {
    // Only the key's own byte gets the break bit, not the prefix: releasing Up sends E0h C8h,
    // releasing Enter 9Ch.
    const auto code = static_cast<uint8_t>(key.code | scan::kBreakBit);
    if (key.extended) return {scan::kExtendedPrefix, code};
    return {code};
}

}  // namespace pc
