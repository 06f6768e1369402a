// The kitty keyboard protocol: keys reported as escape sequences with their event type (press,
// repeat, release), so that a program which polls held keys gets real make and break codes.
//
// Asked for with flags 1 (disambiguate), 2 (event types) and 8 (every key as an escape code,
// modifiers and text keys included, so that they report releases too), pushed on the terminal's
// stack of modes and popped again when leaving. The events:
//   CSI code[:alternates] [; mods[:event] [; text]] u     most keys, by Unicode or private code
//   CSI 1 [; mods[:event]] A|B|C|D|H|F|P|Q|S              arrows, Home, End, F1, F2, F4
//   CSI number [; mods[:event]] ~                         Ins Del PgUp PgDn F3 F5-F12
// mods is 1 + a bit set (Shift 1, Alt 2, Ctrl 4, ...); event is 1 press, 2 repeat, 3 release.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/host_key.h"

namespace pc::host::term {

inline constexpr std::string_view kKittyKeysOn = "\x1b[>11u";
inline constexpr std::string_view kKittyKeysOff = "\x1b[<u";

enum class KeyEventType { press, repeat, release };

struct KittyKeyEvent {
    ScanKey key;
    KeyEventType type = KeyEventType::press;
    uint8_t mods = 0;       // the mod:: bits of host_key.h
    bool modifier = false;  // the key is Shift, Ctrl or Alt itself
};

struct KittyDecode {
    std::optional<KittyKeyEvent> event;  // empty: not a key this keyboard has
    size_t consumed = 0;                 // 0: incomplete, more bytes are needed
};

// `bytes` starts with ESC [. Decodes the first sequence.
KittyDecode decode_kitty_key(std::string_view bytes);

}  // namespace pc::host::term
