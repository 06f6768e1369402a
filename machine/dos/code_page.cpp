/*
 * Converts names between code page 437 bytes and UTF-8, and makes capitals for single bytes. One
 * table of Unicode values serves both directions: unicode_of indexes it, cp437_of searches it.
 * Going to bytes, next_utf8 decodes a character and cp437_of finds its code; going to UTF-8,
 * unicode_of gives the character, which is then encoded in place. Nothing is kept between calls,
 * and capitals are never applied during a conversion.
 */
#include "dos/code_page.h"

#include <algorithm>
#include <array>

namespace pc::dos {

namespace {

// Unicode of 7Fh-FFh, the characters beyond ASCII.
constexpr std::array<char32_t, 129> kHigh = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB,
    0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3,
    0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB,
    0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E,
    0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565,
    0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590,
    0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9,
    0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// The code of the table's first entry: subtracted to index the table, added back to turn a
// position into a code.
constexpr uint8_t kFirstHigh = 0x7F;

// DOS's capitals of 80h-A5h (the rest of the code page is its own capital).
constexpr std::array<uint8_t, 0x26> kUpperHigh = {
    0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49,
    0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99,
    0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,
};

}  // namespace

char dos_upper(char c) {
    // Where char is signed, codes from 80h up are negative and would miss the range tests below.
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
    // A5h is index 25h, the last entry; A6h and above fall through unchanged.
    if (byte >= 0x80 && byte - 0x80u < kUpperHigh.size()) {
        return static_cast<char>(kUpperHigh[byte - 0x80u]);
    }
    return c;
}

char32_t unicode_of(uint8_t code) {
    return code < kFirstHigh ? code : kHigh[code - kFirstHigh];
}

// Only exact table values match: U+00B5 gives E6h, but the Greek mu U+03BC gives nothing, as does
// U+007F, since 7Fh stands for U+2302.
std::optional<uint8_t> cp437_of(char32_t c) {
    if (c < kFirstHigh) return static_cast<uint8_t>(c);
    const auto it = std::find(kHigh.begin(), kHigh.end(), c);
    if (it == kHigh.end()) return std::nullopt;
    return static_cast<uint8_t>(kFirstHigh + (it - kHigh.begin()));
}

// Needs `at` below the size, as the first byte is read unchecked. For example E2 8C 82 builds 2h,
// 8Ch, then 2302h.
std::optional<char32_t> next_utf8(std::string_view utf8, size_t& at) {
    const auto lead = static_cast<uint8_t>(utf8[at++]);
    if (lead < 0x80) return lead;
    // The sequence's length and the smallest character it may hold (no overlong forms).
    size_t length = 0;
    char32_t least = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, c = lead & 0x07u;
    } else {
        // Continuation bytes, C0h and C1h (overlong forms only) and F5h up (beyond 10FFFFh) start
        // nothing.
        return std::nullopt;
    }
    // `at` is already past the lead byte, so one is taken off to count it in.
    if (utf8.size() - (at - 1) < length) return std::nullopt;
    for (size_t i = 0; i + 1 < length; ++i) {
        const auto next = static_cast<uint8_t>(utf8[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (next & 0x3Fu);
    }
    // Refuses overlong forms (E0 80 80), surrogates (ED A0 80) and values past the last character
    // (F4 90 80 80).
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    // Moved only on success, so a failure leaves `at` just after the lead byte.
    at += length - 1;
    return c;
}

std::optional<std::string> cp437_from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const auto c = next_utf8(utf8, at);
        if (!c) return std::nullopt;
        const auto code = cp437_of(*c);
        if (!code) return std::nullopt;
        out.push_back(static_cast<char>(*code));
    }
    return out;
}

std::string utf8_from_cp437(std::string_view cp437) {
    std::string out;
    // Only a first guess: characters from 800h up take three bytes, and the string then grows.
    out.reserve(cp437.size() * 2);
    for (const char byte : cp437) {
        const char32_t c = unicode_of(static_cast<uint8_t>(byte));
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // For example 82h is U+00E9, written as C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {  // every character of the code page lies below 10000h
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace pc::dos
