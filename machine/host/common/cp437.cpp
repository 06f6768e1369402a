// Code page 437, the PC's character set, as Unicode: what each of the 256 glyphs looks like.
#include "common/cp437.h"

#include "dos/code_page.h"

namespace pc::host {

namespace {
// Control codes 00h-1Fh are drawn as the PC draws them (smileys, arrows, musical notes); 7Fh (a
// house) and the characters from 80h up are the code page's own, as DOS names use them.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
    return code < kControlGlyphs.size() ? kControlGlyphs[code] : dos::unicode_of(code);
}

std::string cp437_to_utf8(uint8_t code) {
    std::string out;
    append_utf8(out, cp437_to_unicode(code));
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::optional<uint8_t> unicode_to_cp437(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    for (size_t i = 1; i < kControlGlyphs.size(); ++i) {
        if (kControlGlyphs[i] == cp) return static_cast<uint8_t>(i);
    }
    if (cp < 0x7F) return std::nullopt;
    return dos::cp437_of(cp);
}

std::string dos_text_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code < 0x80) {
            out.push_back(c);
        } else {
            append_utf8(out, cp437_to_unicode(code));
        }
    }
    return out;
}

}  // namespace pc::host
