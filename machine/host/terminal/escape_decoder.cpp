#include "terminal/escape_decoder.h"

#include <array>
#include <span>

#include "terminal/csi_keys.h"
#include "terminal/csi_reader.h"

namespace pc::host::term {

namespace {

struct NumberKey {
    int number;
    std::string_view key;
    uint8_t mods;
};
struct FinalKey {
    char final_byte;
    std::string_view key;
    uint8_t mods;
};
struct LiteralKey {
    std::string_view bytes;
    std::string_view key;
    uint8_t mods;
};

// The Linux console and rxvt send Shift+F3..F10 as the VT220's F13..F20. (Their Shift+F1 and
// Shift+F2 are the same bytes as F11 and F12, so those two cannot be told apart.)
constexpr std::array kShiftedFunctionKeys = {
    NumberKey{25, "F3", mod::kShift}, NumberKey{26, "F4", mod::kShift},
    NumberKey{28, "F5", mod::kShift}, NumberKey{29, "F6", mod::kShift},
    NumberKey{31, "F7", mod::kShift}, NumberKey{32, "F8", mod::kShift},
    NumberKey{33, "F9", mod::kShift}, NumberKey{34, "F10", mod::kShift},
};

// The application keypad's Enter, beside the letter keys of csi_keys.h.
constexpr char kKeypadEnter = 'M';

// rxvt: Shift+arrows as `CSI a`..`CSI d`, Ctrl+arrows as `SS3 a`..`SS3 d`.
constexpr std::array kRxvtCsiFinals = {
    FinalKey{'a', "Up", mod::kShift},
    FinalKey{'b', "Down", mod::kShift},
    FinalKey{'c', "Right", mod::kShift},
    FinalKey{'d', "Left", mod::kShift},
};
constexpr std::array kRxvtSs3Finals = {
    FinalKey{'a', "Up", mod::kCtrl},
    FinalKey{'b', "Down", mod::kCtrl},
    FinalKey{'c', "Right", mod::kCtrl},
    FinalKey{'d', "Left", mod::kCtrl},
};

// The Linux console's F1-F5.
constexpr std::array kLinuxLiterals = {
    LiteralKey{"\x1b[[A", "F1", 0}, LiteralKey{"\x1b[[B", "F2", 0}, LiteralKey{"\x1b[[C", "F3", 0},
    LiteralKey{"\x1b[[D", "F4", 0}, LiteralKey{"\x1b[[E", "F5", 0},
};

// rxvt ends `CSI n` with `$` for Shift, `^` for Ctrl, `@` for both instead of `~`.
constexpr std::array kRxvtSuffixes = {
    FinalKey{'$', "", mod::kShift},
    FinalKey{'^', "", mod::kCtrl},
    FinalKey{'@', "", mod::kCtrl | mod::kShift},
};
// Of those, the one that is no final byte elsewhere.
constexpr std::string_view kRxvtFinals = "$";

HostKey make_key(std::string_view name, uint8_t mods) {
    return HostKey{key_by_name(name).value_or(ScanKey{}), mods};
}

const NumberKey* find_number(std::span<const NumberKey> table, int number) {
    for (const auto& row : table) {
        if (row.number == number) return &row;
    }
    return nullptr;
}

const FinalKey* find_final(std::span<const FinalKey> table, char final_byte) {
    for (const auto& row : table) {
        if (row.final_byte == final_byte) return &row;
    }
    return nullptr;
}

// A letter key, or the keypad's Enter.
std::optional<ScanKey> final_key(char final_byte) {
    if (final_byte == kKeypadEnter) return key_by_name("Enter");
    return letter_key(final_byte);
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4); Meta (8) is taken as Alt.
uint8_t modifier_bits(int parameter) {
    if (parameter < 2) return 0;
    const int bits = parameter - 1;
    return static_cast<uint8_t>((bits & 7) | ((bits & 8) ? mod::kAlt : 0));
}

struct Parameters {
    std::array<int, 2> values{-1, -1};
    size_t count = 0;
};

// The leading numbers of a sequence's parameter bytes, up to the first that is neither a digit
// nor a semicolon (a private marker such as '?').
Parameters parse_parameters(std::string_view text) {
    Parameters p;
    int current = -1;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            current = (current < 0 ? 0 : current * 10) + (c - '0');
            if (current > 9999) current = 9999;
        } else if (c == ';') {
            if (p.count < p.values.size()) p.values[p.count] = current;
            ++p.count;
            current = -1;
        } else {
            break;
        }
    }
    if (current >= 0 || p.count > 0) {
        if (p.count < p.values.size()) p.values[p.count] = current;
        ++p.count;
    }
    return p;
}

EscapeDecode decode_csi(std::string_view bytes, TermFamily family) {
    const EscapeSequence s =
        frame_escape(bytes, family == TermFamily::rxvt ? kRxvtFinals : std::string_view());
    if (!s.complete) return {std::nullopt, bytes.size()};  // cut short: drop it
    const Parameters p = parse_parameters(s.parameters);
    const int first = p.values[0];
    const uint8_t mods = modifier_bits(p.values[1]);

    if (s.final_byte == '~') {
        if (const auto key = tilde_key(first)) return {HostKey{*key, mods}, s.length};
        if (family == TermFamily::linux_console || family == TermFamily::rxvt) {
            if (const auto* row = find_number(kShiftedFunctionKeys, first)) {
                return {make_key(row->key, static_cast<uint8_t>(row->mods | mods)), s.length};
            }
        }
        return {std::nullopt, s.length};
    }
    if (family == TermFamily::rxvt) {
        if (const auto* suffix = find_final(kRxvtSuffixes, s.final_byte)) {
            if (const auto key = tilde_key(first)) return {HostKey{*key, suffix->mods}, s.length};
            return {std::nullopt, s.length};
        }
        if (s.length == 3) {  // no parameters at all
            if (const auto* row = find_final(kRxvtCsiFinals, s.final_byte)) {
                return {make_key(row->key, row->mods), s.length};
            }
        }
    }
    if (const auto key = final_key(s.final_byte)) return {HostKey{*key, mods}, s.length};
    return {std::nullopt, s.length};
}

EscapeDecode decode_ss3(std::string_view bytes, TermFamily family) {
    // Old xterms put the modifier between SS3 and the final byte: `ESC O 2 P` is Shift+F1.
    const EscapeSequence s = frame_escape(bytes);
    if (!s.complete || s.kind != SequenceKind::ss3) return {std::nullopt, bytes.size()};
    const Parameters p = parse_parameters(s.parameters);
    const uint8_t mods = modifier_bits(p.values[p.count > 1 ? 1 : 0]);
    if (family == TermFamily::rxvt) {
        if (const auto* row = find_final(kRxvtSs3Finals, s.final_byte)) {
            return {make_key(row->key, row->mods), s.length};
        }
    }
    if (const auto key = final_key(s.final_byte)) return {HostKey{*key, mods}, s.length};
    return {std::nullopt, s.length};
}

}  // namespace

TermFamily term_family(std::string_view term) {
    if (term.starts_with("linux")) return TermFamily::linux_console;
    if (term.starts_with("rxvt")) return TermFamily::rxvt;
    if (term.starts_with("screen") || term.starts_with("tmux")) return TermFamily::screen;
    return TermFamily::xterm;
}

EscapeDecode decode_escape(std::string_view bytes, TermFamily family) {
    // A key's sequence is all characters: it ends where a control or another ESC comes.
    size_t end = 1;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] < 0x7F) ++end;
    bytes = bytes.substr(0, end);
    if (bytes.size() < 2) return {make_key("Esc", 0), 1};
    const char next = bytes[1];
    if (family == TermFamily::linux_console) {
        for (const auto& row : kLinuxLiterals) {
            if (bytes.starts_with(row.bytes))
                return {make_key(row.key, row.mods), row.bytes.size()};
        }
    }
    if (bytes.size() > 2 && next == '[') return decode_csi(bytes, family);
    if (bytes.size() > 2 && next == 'O') return decode_ss3(bytes, family);
    // ESC and a character typed at once: the terminal's way of sending Alt with that key.
    if (next >= 0x20 && next < 0x7F) {
        if (const auto key = key_for_ascii(static_cast<char32_t>(next))) {
            return {HostKey{key->key, static_cast<uint8_t>(key->mods | mod::kAlt)}, 2};
        }
    }
    return {make_key("Esc", 0), 1};
}

}  // namespace pc::host::term
