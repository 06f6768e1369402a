/*
 * Parses a PSF font held in memory into bitmaps and a map from characters to glyphs. The magic
 * bytes choose between the two header layouts, which fill the same few values; one set of checks
 * then serves both before anything is copied. The Unicode table, read last, starts right after the
 * final glyph, and each version has its own reader. Any damage found gives a one-line reason
 * instead of a font.
 */
#include "psf/psf_font.h"

#include <optional>

namespace pc::psf {

namespace {

// PSF1: two magic bytes, a mode byte, the glyph height; glyphs 8 dots wide follow at byte 4.
constexpr uint8_t kPsf1Magic0 = 0x36, kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Has512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
// Neither value is a Unicode character, so neither can be mistaken for a mapping.
constexpr uint16_t kPsf1Separator = 0xFFFF, kPsf1SequenceStart = 0xFFFE;
// PSF2: a 32-byte header of little-endian words, glyphs at `header size`.
constexpr uint32_t kPsf2Magic = 0x864AB572;
constexpr uint32_t kPsf2HasTable = 0x01;
// These two bytes never occur in UTF-8, so they can stand between encoded characters.
constexpr uint8_t kPsf2Separator = 0xFF, kPsf2SequenceStart = 0xFE;
// Far beyond any console font's width or height; a header past it is damaged.
constexpr uint32_t kMostDots = 1024;

// The caller makes sure four bytes exist at `at`. Bytes 72 B5 4A 86 give 0x864AB572.
uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

// `emplace` leaves an existing entry alone, so when glyphs 3 and 9 both list a character, glyph 3
// keeps it.
void add_mapping(PsfFont& font, char32_t cp, size_t glyph) {
    font.glyph_of.emplace(cp, glyph);
}

std::optional<std::string> read_psf1_table(std::span<const uint8_t> b, size_t at, PsfFont& f) {
    for (size_t glyph = 0; glyph < f.glyph_count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            // Each glyph needs its own separator, even one with no characters, so running out of
            // bytes here is an error.
            if (at + 2 > b.size()) return "the Unicode table is cut short";
            const auto value = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
            at += 2;
            if (value == kPsf1Separator) break;
            // Everything from here to the separator is skipped: 0041 FFFE 0065 0301 FFFF maps only
            // U+0041.
            if (value == kPsf1SequenceStart) in_sequence = true;
            if (!in_sequence) add_mapping(f, value, glyph);
        }
    }
    return std::nullopt;
}

// One UTF-8 code point at `at`, or nothing for a malformed byte.
std::optional<char32_t> utf8_at(std::span<const uint8_t> b, size_t& at) {
    // Needs `at` inside the data, and leaves it after the last byte used.
    const uint8_t lead = b[at++];
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
    char32_t cp = extra == 0   ? lead
                  : extra == 1 ? lead & 0x1Fu
                  : extra == 2 ? lead & 0x0Fu
                               : lead & 0x07u;
    // Each further byte must look like 10xxxxxx and adds six bits: E2 94 80 goes 0x2, 0x94,
    // 0x2500.
    for (; extra > 0; --extra) {
        if (at >= b.size() || (b[at] & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (b[at++] & 0x3Fu);
    }
    return cp;
}

std::optional<std::string> read_psf2_table(std::span<const uint8_t> b, size_t at, PsfFont& f) {
    for (size_t glyph = 0; glyph < f.glyph_count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            if (at >= b.size()) return "the Unicode table is cut short";
            // Both markers are tested before decoding, as `utf8_at` does not know them.
            if (b[at] == kPsf2Separator) {
                ++at;
                break;
            }
            if (b[at] == kPsf2SequenceStart) {
                ++at;
                in_sequence = true;
                continue;
            }
            const auto cp = utf8_at(b, at);
            if (!cp) return "the Unicode table has a malformed character";
            // Characters in a sequence are still decoded, to step over them, but not mapped.
            if (!in_sequence) add_mapping(f, *cp, glyph);
        }
    }
    return std::nullopt;
}

}  // namespace

std::variant<PsfFont, std::string> parse_psf(std::span<const uint8_t> b) {
    PsfFont f;
    size_t glyph_offset = 0;
    size_t bytes_per_glyph = 0;
    bool psf1 = false;
    // The size is tested first, so the header reads stay inside the data.
    if (b.size() >= 4 && b[0] == kPsf1Magic0 && b[1] == kPsf1Magic1) {
        psf1 = true;
        f.glyph_count = (b[2] & kPsf1Has512) ? 512 : 256;
        f.width = 8;
        f.height = b[3];
        bytes_per_glyph = b[3];
        glyph_offset = 4;
        f.has_table = b[2] & (kPsf1HasTable | kPsf1HasSequences);
    } else if (b.size() >= 32 && le32(b, 0) == kPsf2Magic) {
        // Glyphs start where the header says, so a header longer than 32 bytes is skipped whole.
        glyph_offset = le32(b, 8);
        f.has_table = le32(b, 12) & kPsf2HasTable;
        f.glyph_count = le32(b, 16);
        bytes_per_glyph = le32(b, 20);
        const uint32_t height = le32(b, 24);
        const uint32_t width = le32(b, 28);
        // Checked while still unsigned, so the casts to int and the size product below cannot
        // overflow.
        if (height > kMostDots || width > kMostDots) return "inconsistent glyph size";
        f.height = static_cast<int>(height);
        f.width = static_cast<int>(width);
    } else {
        return "not a PSF console font";
    }
    // Rows are padded to whole bytes: 8 dots take 1 byte, 9 take 2.
    f.bytes_per_row = (f.width + 7) / 8;
    // This also rules out a zero `bytes_per_glyph`, which the division below relies on; a PSF1
    // height byte of 0 is refused here.
    if (f.height < 1 || f.width < 1 ||
        bytes_per_glyph != static_cast<size_t>(f.bytes_per_row) * static_cast<size_t>(f.height)) {
        return "inconsistent glyph size";
    }
    // Counted so that no product can wrap: the glyphs must lie within the bytes given.
    if (glyph_offset > b.size() || f.glyph_count > (b.size() - glyph_offset) / bytes_per_glyph) {
        return "the glyphs are cut short";
    }
    const size_t table_at = glyph_offset + f.glyph_count * bytes_per_glyph;
    f.glyphs.assign(b.begin() + static_cast<std::ptrdiff_t>(glyph_offset),
                    b.begin() + static_cast<std::ptrdiff_t>(table_at));
    // Without a table `glyph_of` stays empty, and bytes after the glyphs are ignored.
    if (f.has_table) {
        const auto error = psf1 ? read_psf1_table(b, table_at, f) : read_psf2_table(b, table_at, f);
        if (error) return *error;
    }
    return f;
}

}  // namespace pc::psf
