/*
 * Turns a character from the terminal into a PC key with its modifiers, and such a key into the
 * scan codes of a full press. key_for_ascii makes the HostKey; press_codes then goes through
 * to_chord, while chord_key repacks the same key as flags for the host chords. Nothing is kept
 * between calls.
 */
#include "terminal/host_key.h"

namespace pc::host::term {

namespace {

// An unknown name gives a default ScanKey rather than an error, so the names used below must be
// spelt as key_by_name has them.
ScanKey named(std::string_view name) {
    return key_by_name(name).value_or(ScanKey{});
}

// Control characters 1Ch-1Fh come from Ctrl with these keys on a US keyboard; 0 from Ctrl+2.
constexpr std::string_view kControlSymbols = "\\]6-";

}  // namespace

ChordKey chord_key(const HostKey& key) {
    return ChordKey{key.key, (key.mods & mod::kCtrl) != 0, (key.mods & mod::kAlt) != 0,
                    (key.mods & mod::kShift) != 0};
}

KeyChord to_chord(const HostKey& key) {
    KeyChord chord;
    if (key.mods & mod::kCtrl) chord.modifiers.push_back(ScanKey{scan::kCtrl, false});
    if (key.mods & mod::kAlt) chord.modifiers.push_back(ScanKey{scan::kAlt, false});
    if (key.mods & mod::kShift) chord.modifiers.push_back(ScanKey{scan::kLeftShift, false});
    chord.key = key.key;
    return chord;
}

std::vector<uint8_t> press_codes(const HostKey& key) {
    const KeyChord chord = to_chord(key);
    auto codes = chord_down_codes(chord);
    const auto up = chord_up_codes(chord);
    codes.insert(codes.end(), up.begin(), up.end());
    return codes;
}

std::optional<HostKey> key_for_ascii(char32_t c) {
    switch (c) {
        case 0x08:
        case 0x7F:
            return HostKey{named("Backspace")};
        case 0x09:
            return HostKey{named("Tab")};
        case 0x0D:
            return HostKey{named("Enter")};
        case 0x1B:
            return HostKey{named("Esc")};
        case 0x00:
            return HostKey{key_for_char('2')->key, mod::kCtrl};
        default:
            break;
    }
    if (c >= 0x01 && c <= 0x1A) {
        // 3 gives 'a' + 2, so Ctrl+C.
        const auto letter = key_for_char(static_cast<char>('a' + (c - 1)));
        return HostKey{letter->key, mod::kCtrl};
    }
    if (c >= 0x1C && c <= 0x1F) {
        const auto symbol = key_for_char(kControlSymbols[c - 0x1C]);
        return HostKey{symbol->key, mod::kCtrl};
    }
    if (c >= 0x20 && c < 0x7F) {
        const auto ck = key_for_char(static_cast<char>(c));
        if (!ck) return std::nullopt;
        return HostKey{ck->key, ck->shift ? mod::kShift : uint8_t{0}};
    }
    return std::nullopt;
}

}  // namespace pc::host::term
