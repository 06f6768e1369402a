#include "common/console_font.h"

#include <zlib.h>

#include <map>
#include <memory>
#include <optional>

#include "common/cp437.h"

namespace pc::host {

namespace {

// PSF1: two magic bytes, a mode byte, the glyph height; glyphs follow at byte 4.
constexpr uint8_t kPsf1Magic0 = 0x36, kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Has512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF, kPsf1SequenceStart = 0xFFFE;
// PSF2: a 32-byte header of little-endian words, glyphs at `header size`.
constexpr uint32_t kPsf2Magic = 0x864AB572;
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF, kPsf2SequenceStart = 0xFE;

struct RawFont {
    size_t count = 0;
    size_t bytes_per_glyph = 0;
    int height = 0;
    size_t glyph_offset = 0;
    std::map<char32_t, size_t> by_unicode;  // the first glyph that shows each code point
};

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

void add_mapping(RawFont& font, char32_t cp, size_t glyph) {
    font.by_unicode.emplace(cp, glyph);
}

std::optional<std::string> read_psf1_table(const std::vector<uint8_t>& b, size_t at, RawFont& f) {
    for (size_t glyph = 0; glyph < f.count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            if (at + 2 > b.size()) return "the Unicode table is cut short";
            const auto value = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
            at += 2;
            if (value == kPsf1Separator) break;
            if (value == kPsf1SequenceStart) in_sequence = true;
            if (!in_sequence) add_mapping(f, value, glyph);
        }
    }
    return std::nullopt;
}

// One UTF-8 code point at `at`, or nothing for a malformed byte.
std::optional<char32_t> utf8_at(const std::vector<uint8_t>& b, size_t& at) {
    const uint8_t lead = b[at++];
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
    char32_t cp = extra == 0   ? lead
                  : extra == 1 ? lead & 0x1Fu
                  : extra == 2 ? lead & 0x0Fu
                               : lead & 0x07u;
    for (; extra > 0; --extra) {
        if (at >= b.size() || (b[at] & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (b[at++] & 0x3Fu);
    }
    return cp;
}

std::optional<std::string> read_psf2_table(const std::vector<uint8_t>& b, size_t at, RawFont& f) {
    for (size_t glyph = 0; glyph < f.count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            if (at >= b.size()) return "the Unicode table is cut short";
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
            if (!in_sequence) add_mapping(f, *cp, glyph);
        }
    }
    return std::nullopt;
}

std::variant<RawFont, std::string> read_header(const std::vector<uint8_t>& b) {
    RawFont f;
    bool has_table = false;
    if (b.size() >= 4 && b[0] == kPsf1Magic0 && b[1] == kPsf1Magic1) {
        f.count = (b[2] & kPsf1Has512) ? 512 : 256;
        f.height = b[3];
        f.bytes_per_glyph = b[3];
        f.glyph_offset = 4;
        has_table = b[2] & (kPsf1HasTable | kPsf1HasSequences);
    } else if (b.size() >= 32 && le32(b, 0) == kPsf2Magic) {
        f.glyph_offset = le32(b, 8);
        has_table = le32(b, 12) & kPsf2HasTable;
        f.count = le32(b, 16);
        f.bytes_per_glyph = le32(b, 20);
        f.height = static_cast<int>(le32(b, 24));
        if (le32(b, 28) != ConsoleFont::kWidth) return "only fonts 8 dots wide are supported";
    } else {
        return "not a PSF console font";
    }
    if (f.height < 1 || f.height > ConsoleFont::kMaxHeight ||
        f.bytes_per_glyph != static_cast<size_t>(f.height)) {
        return "unsupported glyph size";
    }
    if (f.count < 256) return "fewer than 256 glyphs";
    const size_t table_at = f.glyph_offset + f.count * f.bytes_per_glyph;
    if (table_at > b.size()) return "the glyphs are cut short";
    if (has_table) {
        const auto error =
            b[0] == kPsf1Magic0 ? read_psf1_table(b, table_at, f) : read_psf2_table(b, table_at, f);
        if (error) return *error;
    }
    return f;
}

}  // namespace

std::variant<ConsoleFont, std::string> parse_console_font(const std::vector<uint8_t>& bytes) {
    auto header = read_header(bytes);
    if (auto* error = std::get_if<std::string>(&header)) return *error;
    const RawFont& raw = std::get<RawFont>(header);

    ConsoleFont font;
    font.height = raw.height;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        // Without a table the font is taken to be in code page 437 order already.
        size_t glyph = c;
        if (!raw.by_unicode.empty()) {
            const auto found = raw.by_unicode.find(cp437_to_unicode(c));
            if (found == raw.by_unicode.end()) {
                font.missing.push_back(c);
                continue;
            }
            glyph = found->second;
        }
        const size_t at = raw.glyph_offset + glyph * raw.bytes_per_glyph;
        const size_t own = raw.glyph_offset + size_t{c} * raw.bytes_per_glyph;
        for (size_t row = 0; row < static_cast<size_t>(raw.height); ++row) {
            font.glyphs[c][row] = bytes[at + row];
            // Several codes may share a picture (00h and 20h are both blank): compare pictures.
            if (bytes[own + row] != bytes[at + row]) font.in_cp437_order = false;
        }
    }
    return font;
}

std::variant<ConsoleFont, std::string> load_console_font(const std::filesystem::path& file) {
    // gzread passes uncompressed files through unchanged.
    const std::unique_ptr<gzFile_s, decltype(&gzclose)> in(gzopen(file.c_str(), "rb"), &gzclose);
    if (!in) return "cannot read the console font " + file.string();
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 4096> chunk{};
    for (;;) {
        const int n = gzread(in.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0) return "cannot read the console font " + file.string() + ": bad compressed data";
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
    auto font = parse_console_font(bytes);
    if (auto* error = std::get_if<std::string>(&font)) {
        return "console font " + file.string() + ": " + *error;
    }
    return font;
}

}  // namespace pc::host
