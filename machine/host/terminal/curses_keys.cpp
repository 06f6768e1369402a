/*
 * Maps a key that ncurses has decoded to a PC key with its modifiers. Function keys are worked out
 * by arithmetic, other fixed codes are looked up in a table, and what remains is matched by its
 * name, since extended codes have no constants to compare with. Each path ends in named, which
 * resolves the key name; a code that none of them knows gives an empty result.
 */
#include "terminal/curses_keys.h"

#include <curses.h>

#include <array>

namespace pc::host::term {

namespace {

struct CodeKey {
    int code;
    std::string_view key;
    uint8_t mods;
};

// KEY_SR and KEY_SF are the scroll keys by name, but terminfo entries for xterm-like terminals use
// them for Shift with Up and Down.
constexpr std::array kCodeKeys = {
    CodeKey{KEY_UP, "Up", 0},
    CodeKey{KEY_DOWN, "Down", 0},
    CodeKey{KEY_LEFT, "Left", 0},
    CodeKey{KEY_RIGHT, "Right", 0},
    CodeKey{KEY_HOME, "Home", 0},
    CodeKey{KEY_END, "End", 0},
    CodeKey{KEY_PPAGE, "PgUp", 0},
    CodeKey{KEY_NPAGE, "PgDn", 0},
    CodeKey{KEY_IC, "Ins", 0},
    CodeKey{KEY_DC, "Del", 0},
    CodeKey{KEY_BACKSPACE, "Backspace", 0},
    CodeKey{KEY_ENTER, "Enter", 0},
    CodeKey{KEY_BTAB, "Tab", mod::kShift},
    CodeKey{KEY_SR, "Up", mod::kShift},
    CodeKey{KEY_SF, "Down", mod::kShift},
    CodeKey{KEY_SLEFT, "Left", mod::kShift},
    CodeKey{KEY_SRIGHT, "Right", mod::kShift},
    CodeKey{KEY_SHOME, "Home", mod::kShift},
    CodeKey{KEY_SEND, "End", mod::kShift},
    CodeKey{KEY_SPREVIOUS, "PgUp", mod::kShift},
    CodeKey{KEY_SNEXT, "PgDn", mod::kShift},
    CodeKey{KEY_SIC, "Ins", mod::kShift},
    CodeKey{KEY_SDC, "Del", mod::kShift},
    // The keypad's corners and centre, where terminfo names them.
    CodeKey{KEY_A1, "Home", 0},
    CodeKey{KEY_A3, "PgUp", 0},
    CodeKey{KEY_C1, "End", 0},
    CodeKey{KEY_C3, "PgDn", 0},
};

// Extended key names: a base and xterm's modifier digit (2 Shift, 3 Alt, 5 Ctrl, ...).
struct NameKey {
    std::string_view base;
    std::string_view key;
};
// The bases carry no digit: the plain keys arrive as ordinary codes and are found in the table
// above.
constexpr std::array kExtendedNames = {
    NameKey{"kUP", "Up"},     NameKey{"kDN", "Down"},  NameKey{"kLFT", "Left"},
    NameKey{"kRIT", "Right"}, NameKey{"kHOM", "Home"}, NameKey{"kEND", "End"},
    NameKey{"kPRV", "PgUp"},  NameKey{"kNXT", "PgDn"}, NameKey{"kIC", "Ins"},
    NameKey{"kDC", "Del"},
};

// terminfo's kf13..kf60 follow xterm: each block of 12 is F1-F12 with another modifier set.
constexpr std::array<uint8_t, 5> kFunctionBlocks = {0, mod::kShift, mod::kCtrl,
                                                    mod::kCtrl | mod::kShift, mod::kAlt};

constexpr std::array<std::string_view, 12> kFunctionNames = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                             "F7", "F8", "F9", "F10", "F11", "F12"};

// The modifiers pass through unchanged; a name that key_by_name does not know gives no key.
std::optional<HostKey> named(std::string_view name, uint8_t mods) {
    if (const auto key = key_by_name(name)) return HostKey{*key, mods};
    return std::nullopt;
}

}  // namespace

std::optional<HostKey> key_for_curses(int code, std::string_view name) {
    // The range is 12 keys for each block, F1 to F60 with five blocks, so adding a block widens it
    // and keeps the index below in bounds.
    if (code >= KEY_F(1) && code < KEY_F(1) + 12 * static_cast<int>(kFunctionBlocks.size())) {
        // KEY_F(18) gives n = 17: 17 % 12 = 5 is F6, and 17 / 12 = 1 is the Shift block.
        const int n = code - KEY_F(1);
        return named(kFunctionNames[static_cast<size_t>(n % 12)],
                     kFunctionBlocks[static_cast<size_t>(n / 12)]);
    }
    for (const auto& row : kCodeKeys) {
        if (row.code == code) return named(row.key, row.mods);
    }
    for (const auto& row : kExtendedNames) {
        // The name must be exactly one character longer than the base, so "kUP" alone or "kUP10"
        // does not match.
        if (name.size() == row.base.size() + 1 && name.starts_with(row.base)) {
            const int digit = name.back() - '0';
            if (digit < 2 || digit > 8) return std::nullopt;
            // xterm's digit is 1 plus a bit set of Shift 1, Alt 2 and Ctrl 4, so "kUP6" gives 5,
            // Ctrl with Shift. The bits are used directly as modifiers and rely on the mod
            // constants having these same values.
            return named(row.key, static_cast<uint8_t>((digit - 1) & 7));
        }
    }
    return std::nullopt;
}

}  // namespace pc::host::term
