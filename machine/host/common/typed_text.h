// Text that a host's keyboard layout, input method or terminal typed, as the PC's characters:
// each character in code page 437, or the character the PC does not have, which is not typed.
// And what the front-ends say, once a run, when a character is not typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hw/scancodes.h"

namespace pc::host {

// The keys whose character the person's layout decides: the rows of letters, digits and
// punctuation and the space bar (the keypad and the grey keys type the same on every layout).
bool layout_decides(ScanKey key);

struct TypedCharacter {
    char32_t unicode = 0;          // U+FFFD for bytes that are no UTF-8
    std::optional<uint8_t> cp437;  // nothing: the PC has no such character
};

// The characters of UTF-8 text, in order; each byte that begins no valid sequence is one U+FFFD.
std::vector<TypedCharacter> typed_characters(std::string_view utf8);

// The line said when a character is not typed, naming it ("€ (U+20AC) is not in the PC's
// character set, code page 437: not typed").
std::string not_typed_line(char32_t unicode);
// The line said when a terminal sends bytes that its locale cannot decode.
inline constexpr std::string_view kUndecodedKeyLine =
    "a key was not typed: this terminal's locale is not UTF-8 (run with LANG=C.UTF-8, say)";

}  // namespace pc::host
