#include "common/escaped_text.h"

#include <cstdint>

namespace pc::host {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` that is not a control
// character, or 0 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
size_t printable_sequence(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    // U+0080 to U+009F are the C1 controls, which some terminals obey as escapes.
    if (lead == 0xC2 && byte(1) < 0xA0) return 0;
    return length;
}

}  // namespace

std::string escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const size_t length = printable_sequence(text);
        if (length > 0) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        const auto b = static_cast<uint8_t>(text.front());
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
        text.remove_prefix(1);
    }
    return out;
}

}  // namespace pc::host
