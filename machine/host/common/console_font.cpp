#include "common/console_font.h"

#include "common/cp437.h"
#include "psf/psf_font.h"

namespace pc::host {

namespace {

// Whether the window can draw the font's glyphs as code page 437 characters; a reason if not.
std::optional<std::string> unsuitable(const psf::PsfFont& raw) {
    if (raw.width != ConsoleFont::kWidth) return "only fonts 8 dots wide are supported";
    if (raw.height > ConsoleFont::kMaxHeight) return "unsupported glyph size";
    if (raw.glyph_count < 256) return "fewer than 256 glyphs";
    return std::nullopt;
}

// The font's glyphs in code page 437 order.
ConsoleFont in_cp437_order(const psf::PsfFont& raw) {
    ConsoleFont font;
    font.height = raw.height;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        // Without a table the font is taken to be in code page 437 order already.
        size_t glyph = c;
        if (!raw.glyph_of.empty()) {
            const auto found = raw.glyph_of.find(cp437_to_unicode(c));
            if (found == raw.glyph_of.end()) {
                font.missing.push_back(c);
                continue;
            }
            glyph = found->second;
        }
        const auto picture = raw.glyph(glyph);
        const auto own = raw.glyph(c);
        for (size_t row = 0; row < static_cast<size_t>(raw.height); ++row) {
            font.glyphs[c][row] = picture[row];
            // Several codes may share a picture (00h and 20h are both blank): compare pictures.
            if (own[row] != picture[row]) font.in_cp437_order = false;
        }
    }
    return font;
}

}  // namespace

std::variant<ConsoleFont, std::string> console_font_of(const psf::PsfFont& raw) {
    if (auto error = unsuitable(raw)) return *error;
    return in_cp437_order(raw);
}

std::variant<ConsoleFont, std::string> parse_console_font(const std::vector<uint8_t>& bytes) {
    auto raw = psf::parse_psf(bytes);
    if (auto* error = std::get_if<std::string>(&raw)) return *error;
    return console_font_of(std::get<psf::PsfFont>(raw));
}

}  // namespace pc::host
