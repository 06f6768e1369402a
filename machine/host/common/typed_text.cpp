#include "common/typed_text.h"

#include <cstdio>

#include "common/cp437.h"

namespace pc::host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence that `lead` begins, 0 for a byte that begins none.
size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The character at the start of `text`, and how many bytes it took; a bad sequence is one
// replacement character for its first byte.
std::pair<char32_t, size_t> decode_one(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const size_t length = sequence_length(lead);
    if (length == 1) return {lead, 1};
    if (length == 0 || length > text.size()) return {kReplacement, 1};
    char32_t cp = lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return {kReplacement, 1};
        cp = cp << 6 | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and what lies past U+10FFFF are no characters.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        return {kReplacement, 1};
    }
    return {cp, length};
}

}  // namespace

bool layout_decides(ScanKey key) {
    if (key.extended) return false;
    const uint8_t c = key.code;
    return (c >= 0x02 && c <= 0x0D) || (c >= 0x10 && c <= 0x1B) || (c >= 0x1E && c <= 0x29) ||
           (c >= 0x2B && c <= 0x35) || c == 0x39 || c == 0x56;
}

std::vector<TypedCharacter> typed_characters(std::string_view utf8) {
    std::vector<TypedCharacter> out;
    while (!utf8.empty()) {
        const auto [cp, length] = decode_one(utf8);
        utf8.remove_prefix(length);
        out.push_back(TypedCharacter{cp, cp == kReplacement ? std::nullopt : unicode_to_cp437(cp)});
    }
    return out;
}

std::string not_typed_line(char32_t unicode) {
    std::string line;
    if (unicode != kReplacement && unicode >= 0x20) append_utf8(line, unicode);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unicode));
    line += line.empty() ? code : std::string(" (") + code + ")";
    return line + " is not in the PC's character set, code page 437: not typed";
}

}  // namespace pc::host
