// Keys of a US PC keyboard as scan-code set 1: the names that key scripts and front-ends use,
// and the keys that type each printable character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pc {

struct ScanKey {
    uint8_t code = 0;       // make code; the break code is code | 80h
    bool extended = false;  // a grey key, sent with the E0h prefix
    friend bool operator==(const ScanKey&, const ScanKey&) = default;
};

// A key of the original keyboard, and a grey key of the 101-key one (E0h prefix).
constexpr ScanKey plain(uint8_t code) {
    return ScanKey{code, false};
}
constexpr ScanKey grey(uint8_t code) {
    return ScanKey{code, true};
}

namespace scan {
inline constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C, kCtrl = 0x1D,
                         kLeftShift = 0x2A, kRightShift = 0x36, kAlt = 0x38, kSpace = 0x39,
                         kCapsLock = 0x3A, kF1 = 0x3B, kF10 = 0x44, kNumLock = 0x45,
                         kScrollLock = 0x46, kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B,
                         kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52,
                         kDel = 0x53, kF11 = 0x57, kF12 = 0x58;
inline constexpr uint8_t kExtendedPrefix = 0xE0;
inline constexpr uint8_t kBreakBit = 0x80;
}  // namespace scan

// A named key (`Enter`, `F5`, `PgDn`, `Shift`, ...), case-insensitive.
std::optional<ScanKey> key_by_name(std::string_view name);

// The key that types an ASCII character on a US layout, and whether Shift is needed.
struct CharKey {
    ScanKey key;
    bool shift = false;
};
std::optional<CharKey> key_for_char(char c);

// Byte sequences for a key going down or up, with the E0h prefix where needed.
std::vector<uint8_t> make_codes(ScanKey key);
std::vector<uint8_t> break_codes(ScanKey key);

}  // namespace pc
