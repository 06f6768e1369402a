// A key as the terminal reports it: one PC key with the modifiers held around it. A terminal
// has no key-up events, so every HostKey becomes a complete press: modifiers down, key down,
// key up, modifiers up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/host_chords.h"
#include "common/key_script.h"
#include "hw/scancodes.h"

namespace pc::host::term {

// The bits follow xterm's modifier parameter (parameter - 1), so decoding is a subtraction.
namespace mod {
inline constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4;
}

struct HostKey {
    ScanKey key;
    uint8_t mods = 0;
    friend bool operator==(const HostKey&, const HostKey&) = default;
};

KeyChord to_chord(const HostKey& key);
// The key as the host chords read it.
ChordKey chord_key(const HostKey& key);
// Make and break codes of one complete press.
std::vector<uint8_t> press_codes(const HostKey& key);

// A character byte from the terminal: printable ASCII (Shift where a US keyboard needs it) or a
// control character (Ctrl with its letter; 8 and 7Fh are Backspace, 9 Tab, 13 Enter, 27 Esc).
std::optional<HostKey> key_for_ascii(char32_t c);

}  // namespace pc::host::term
