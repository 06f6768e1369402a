#include "terminal/kitty_keys.h"

#include <array>
#include <charconv>
#include <utility>

#include "terminal/csi_keys.h"
#include "terminal/csi_reader.h"

namespace pc::host::term {

namespace {

struct NamedCode {
    int code;
    std::string_view name;  // key_by_name's name
    bool modifier = false;
};

// Key codes of the protocol's private-use area, and the control keys' own codes.
constexpr std::array<NamedCode, 31> kUnicodeKeys = {{
    {9, "Tab"},
    {13, "Enter"},
    {27, "Esc"},
    {127, "Backspace"},
    {57358, "CapsLock"},
    {57359, "ScrollLock"},
    {57360, "NumLock"},
    {57441, "Shift", true},
    {57442, "Ctrl", true},
    {57443, "Alt", true},
    {57447, "RightShift", true},
    {57448, "RightCtrl", true},
    {57449, "RightAlt", true},
    // The keypad: its cursor keys are the PC's keypad keys, without the E0h prefix.
    {57399, "KP0"},
    {57400, "KP1"},
    {57401, "KP2"},
    {57402, "KP3"},
    {57403, "KP4"},
    {57404, "KP5"},
    {57405, "KP6"},
    {57406, "KP7"},
    {57407, "KP8"},
    {57408, "KP9"},
    {57409, "KP."},
    {57412, "KP-"},
    {57413, "KP+"},
    {57414, "KPEnter"},
    {57417, "KP4"},
    {57418, "KP6"},
    {57419, "KP8"},
    {57420, "KP2"},
}};

// Scan codes of the keys that key_by_name does not name.
std::optional<ScanKey> extra_key(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, ScanKey>, 20> kExtra = {{
        {"RightShift", {scan::kRightShift, false}},
        {"RightCtrl", {scan::kCtrl, true}},
        {"RightAlt", {scan::kAlt, true}},
        {"CapsLock", {scan::kCapsLock, false}},
        {"NumLock", {scan::kNumLock, false}},
        {"ScrollLock", {scan::kScrollLock, false}},
        {"KP0", {0x52, false}},
        {"KP1", {0x4F, false}},
        {"KP2", {0x50, false}},
        {"KP3", {0x51, false}},
        {"KP4", {0x4B, false}},
        {"KP5", {0x4C, false}},
        {"KP6", {0x4D, false}},
        {"KP7", {0x47, false}},
        {"KP8", {0x48, false}},
        {"KP9", {0x49, false}},
        {"KP.", {0x53, false}},
        {"KP-", {0x4A, false}},
        {"KP+", {0x4E, false}},
        {"KPEnter", {scan::kEnter, true}},
    }};
    for (const auto& [n, key] : kExtra) {
        if (n == name) return key;
    }
    return key_by_name(name);
}

int number(std::string_view text, int fallback) {
    int value = fallback;
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The part of `text` before the first `sep`, and what follows it.
std::pair<std::string_view, std::string_view> split(std::string_view text, char sep) {
    const size_t at = text.find(sep);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

std::optional<KittyKeyEvent> key_for_code(int code, char final) {
    if (final != 'u') {
        const auto key = final == '~' ? tilde_key(code) : letter_key(final);
        if (!key) return std::nullopt;
        return KittyKeyEvent{*key};
    }
    for (const NamedCode& k : kUnicodeKeys) {
        if (k.code == code) {
            const auto key = extra_key(k.name);
            if (!key) return std::nullopt;
            return KittyKeyEvent{*key, KeyEventType::press, 0, k.modifier};
        }
    }
    // Text keys report the character of the key without Shift (a lower-case letter).
    if (code >= 0x20 && code < 0x7F) {
        if (const auto ck = key_for_char(static_cast<char>(code))) return KittyKeyEvent{ck->key};
    }
    return std::nullopt;
}

}  // namespace

KittyDecode decode_kitty_key(std::string_view bytes) {
    if (!bytes.starts_with("\x1b[")) return {std::nullopt, 1};
    const EscapeSequence s = frame_escape(bytes);
    if (!s.complete) return {std::nullopt, 0};
    const char final = s.final_byte;
    const std::string_view body = bytes.substr(2, s.length - 3);
    KittyDecode out{std::nullopt, s.length};
    if (!body.empty() && (body.front() < '0' || body.front() > '9') && body.front() != ';') {
        return out;  // a private sequence (an answer to a query), not a key
    }
    // Alternate key codes and the text of the key are not needed: the PC wants the key itself.
    const auto [key_part, rest] = split(body, ';');
    const std::string_view code_text = split(key_part, ':').first;
    const auto [mods_text, event_text] = split(split(rest, ';').first, ':');
    auto event = key_for_code(number(code_text, 1), final);
    if (!event) return out;
    const int mods = number(mods_text, 1) - 1;
    event->mods = static_cast<uint8_t>(mods & (mod::kShift | mod::kAlt | mod::kCtrl));
    switch (number(event_text, 1)) {
        case 2:
            event->type = KeyEventType::repeat;
            break;
        case 3:
            event->type = KeyEventType::release;
            break;
        default:
            event->type = KeyEventType::press;
            break;
    }
    out.event = event;
    return out;
}

}  // namespace pc::host::term
