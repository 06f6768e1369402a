#include "terminal/escape_decoder.h"

#include <array>
#include <span>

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

// `CSI n ~` keys (VT220 numbering, which xterm, the Linux console, rxvt and screen share).
// 7 and 8 are rxvt's Home and End.
constexpr std::array kTildeKeys = {
    NumberKey{1, "Home", 0}, NumberKey{2, "Ins", 0},  NumberKey{3, "Del", 0},
    NumberKey{4, "End", 0},  NumberKey{5, "PgUp", 0}, NumberKey{6, "PgDn", 0},
    NumberKey{7, "Home", 0}, NumberKey{8, "End", 0},  NumberKey{11, "F1", 0},
    NumberKey{12, "F2", 0},  NumberKey{13, "F3", 0},  NumberKey{14, "F4", 0},
    NumberKey{15, "F5", 0},  NumberKey{17, "F6", 0},  NumberKey{18, "F7", 0},
    NumberKey{19, "F8", 0},  NumberKey{20, "F9", 0},  NumberKey{21, "F10", 0},
    NumberKey{23, "F11", 0}, NumberKey{24, "F12", 0},
};

// The Linux console and rxvt send Shift+F3..F10 as the VT220's F13..F20. (Their Shift+F1 and
// Shift+F2 are the same bytes as F11 and F12, so those two cannot be told apart.)
constexpr std::array kShiftedFunctionKeys = {
    NumberKey{25, "F3", mod::kShift}, NumberKey{26, "F4", mod::kShift},
    NumberKey{28, "F5", mod::kShift}, NumberKey{29, "F6", mod::kShift},
    NumberKey{31, "F7", mod::kShift}, NumberKey{32, "F8", mod::kShift},
    NumberKey{33, "F9", mod::kShift}, NumberKey{34, "F10", mod::kShift},
};

// `CSI X`, `CSI 1 ; m X` and `SS3 X`: cursor keys, Home/End and F1-F4 (xterm's PC-style keys).
constexpr std::array kFinalKeys = {
    FinalKey{'A', "Up", 0},   FinalKey{'B', "Down", 0},  FinalKey{'C', "Right", 0},
    FinalKey{'D', "Left", 0}, FinalKey{'H', "Home", 0},  FinalKey{'F', "End", 0},
    FinalKey{'P', "F1", 0},   FinalKey{'Q', "F2", 0},    FinalKey{'R', "F3", 0},
    FinalKey{'S', "F4", 0},   FinalKey{'M', "Enter", 0},
};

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

HostKey make_key(std::string_view name, uint8_t mods) {
    return HostKey{key_by_name(name).value_or(ScanKey{}), mods};
}

template <typename Table>
const auto* find_number(const Table& table, int number) {
    for (const auto& row : table) {
        if (row.number == number) return &row;
    }
    return static_cast<const NumberKey*>(nullptr);
}

template <typename Table>
const FinalKey* find_final(const Table& table, char final_byte) {
    for (const auto& row : table) {
        if (row.final_byte == final_byte) return &row;
    }
    return nullptr;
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
    size_t end = 0;  // index of the first byte after the digits and semicolons
};

Parameters parse_parameters(std::string_view bytes, size_t start) {
    Parameters p;
    size_t i = start;
    int current = -1;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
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
    p.end = i;
    return p;
}

EscapeDecode decode_csi(std::string_view bytes, TermFamily family) {
    const Parameters p = parse_parameters(bytes, 2);
    // Skip further parameter bytes (private markers such as '?') and intermediates; stop at
    // the final byte (40h-7Eh), or at rxvt's suffixes.
    size_t i = p.end;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] < 0x40) ++i;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] < 0x30) {
        if (family == TermFamily::rxvt && find_final(kRxvtSuffixes, bytes[i])) break;
        ++i;
    }
    if (i >= bytes.size()) return {std::nullopt, bytes.size()};  // cut short: drop it
    const char final_byte = bytes[i];
    const size_t consumed = i + 1;
    const int first = p.values[0];
    const uint8_t mods = modifier_bits(p.values[1]);

    if (final_byte == '~') {
        if (const auto* row = find_number(kTildeKeys, first)) {
            return {make_key(row->key, static_cast<uint8_t>(row->mods | mods)), consumed};
        }
        if (family == TermFamily::linux_console || family == TermFamily::rxvt) {
            if (const auto* row = find_number(kShiftedFunctionKeys, first)) {
                return {make_key(row->key, static_cast<uint8_t>(row->mods | mods)), consumed};
            }
        }
        return {std::nullopt, consumed};
    }
    if (family == TermFamily::rxvt) {
        if (const auto* suffix = find_final(kRxvtSuffixes, final_byte)) {
            if (const auto* row = find_number(kTildeKeys, first)) {
                return {make_key(row->key, static_cast<uint8_t>(row->mods | suffix->mods)),
                        consumed};
            }
            return {std::nullopt, consumed};
        }
        if (i == 2) {  // no parameters at all
            if (const auto* row = find_final(kRxvtCsiFinals, final_byte)) {
                return {make_key(row->key, row->mods), consumed};
            }
        }
    }
    if (const auto* row = find_final(kFinalKeys, final_byte)) {
        return {make_key(row->key, static_cast<uint8_t>(row->mods | mods)), consumed};
    }
    return {std::nullopt, consumed};
}

EscapeDecode decode_ss3(std::string_view bytes, TermFamily family) {
    // Old xterms put the modifier between SS3 and the final byte: `ESC O 2 P` is Shift+F1.
    const Parameters p = parse_parameters(bytes, 2);
    if (p.end >= bytes.size()) return {std::nullopt, bytes.size()};
    const char final_byte = bytes[p.end];
    const size_t consumed = p.end + 1;
    const uint8_t mods = modifier_bits(p.values[p.count > 1 ? 1 : 0]);
    if (family == TermFamily::rxvt) {
        if (const auto* row = find_final(kRxvtSs3Finals, final_byte)) {
            return {make_key(row->key, row->mods), consumed};
        }
    }
    if (const auto* row = find_final(kFinalKeys, final_byte)) {
        return {make_key(row->key, static_cast<uint8_t>(row->mods | mods)), consumed};
    }
    return {std::nullopt, consumed};
}

}  // namespace

TermFamily term_family(std::string_view term) {
    if (term.starts_with("linux")) return TermFamily::linux_console;
    if (term.starts_with("rxvt")) return TermFamily::rxvt;
    if (term.starts_with("screen") || term.starts_with("tmux")) return TermFamily::screen;
    return TermFamily::xterm;
}

EscapeDecode decode_escape(std::string_view bytes, TermFamily family) {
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
