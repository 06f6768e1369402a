#include "console_font.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "tool_error.h"

namespace mkpicture {

namespace {

constexpr std::array<unsigned char, 2> kPsf1Magic = {0x36, 0x04};
constexpr std::array<unsigned char, 4> kPsf2Magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr unsigned kPsf1Has512 = 0x01;
constexpr unsigned kPsf1HasTable = 0x02;
constexpr unsigned kPsf1HasSequences = 0x04;
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1SequenceStart = 0xFFFE;
constexpr unsigned char kPsf2Separator = 0xFF;
constexpr unsigned char kPsf2SequenceStart = 0xFE;

// The whole file, through zlib, which reads plain files as they are.
std::vector<unsigned char> read_all(const std::filesystem::path& file) {
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) throw ToolError("cannot open font " + file.string());
    std::vector<unsigned char> bytes;
    std::array<unsigned char, 8192> chunk;
    for (;;) {
        const int n = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0) {
            gzclose(in);
            throw ToolError("cannot read font " + file.string());
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
    gzclose(in);
    return bytes;
}

uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

}  // namespace

std::u32string decode_utf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            throw ToolError("the text is not valid UTF-8");
        }
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) throw ToolError("the text is not valid UTF-8");
            c = c << 6 | (next & 0x3F);
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

ConsoleFont ConsoleFont::load(const std::filesystem::path& file) {
    const auto bytes = read_all(file);
    ConsoleFont font;
    font.name_ = file.filename().string();
    size_t glyph_count = 0;
    size_t header = 0;
    bool has_table = false;
    bool psf2 = false;
    if (bytes.size() >= 4 && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
        const unsigned mode = bytes[2];
        glyph_count = (mode & kPsf1Has512) ? 512 : 256;
        has_table = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
        font.width_ = 8;
        font.height_ = bytes[3];
        font.bytes_per_row_ = 1;
        header = 4;
    } else if (bytes.size() >= 32 &&
               std::equal(kPsf2Magic.begin(), kPsf2Magic.end(), bytes.begin())) {
        psf2 = true;
        header = le32(bytes, 8);
        has_table = (le32(bytes, 12) & kPsf2HasTable) != 0;
        glyph_count = le32(bytes, 16);
        const uint32_t glyph_bytes = le32(bytes, 20);
        font.height_ = static_cast<int>(le32(bytes, 24));
        font.width_ = static_cast<int>(le32(bytes, 28));
        font.bytes_per_row_ = (font.width_ + 7) / 8;
        if (font.height_ <= 0 || font.width_ <= 0 ||
            glyph_bytes != static_cast<uint32_t>(font.bytes_per_row_ * font.height_)) {
            throw ToolError("font " + file.string() + " has an inconsistent header");
        }
    } else {
        throw ToolError("font " + file.string() + " is not a PC Screen Font (PSF) file");
    }
    const size_t glyph_size = static_cast<size_t>(font.bytes_per_row_ * font.height_);
    const size_t table = header + glyph_count * glyph_size;
    if (table > bytes.size()) throw ToolError("font " + file.string() + " is cut short");
    if (!has_table) {
        throw ToolError("font " + file.string() +
                        " has no Unicode table, so the order of its glyphs is unknown; choose a "
                        "font with one");
    }
    font.glyphs_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(header),
                        bytes.begin() + static_cast<std::ptrdiff_t>(table));
    size_t at = table;
    for (size_t glyph = 0; glyph < glyph_count && at < bytes.size(); ++glyph) {
        bool in_sequence = false;  // multi-character sequences name no single character
        if (psf2) {
            std::string one;
            while (at < bytes.size() && bytes[at] != kPsf2Separator) {
                if (bytes[at] == kPsf2SequenceStart) {
                    in_sequence = true;
                    ++at;
                    continue;
                }
                const unsigned char lead = bytes[at];
                const size_t len = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                                           : 4;
                if (!in_sequence && at + len <= bytes.size()) {
                    const auto chars = decode_utf8(
                        std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + len)));
                    font.glyph_of_.emplace(chars.at(0), glyph);
                }
                at += len;
            }
            ++at;
        } else {
            while (at + 1 < bytes.size()) {
                const auto unit = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
                at += 2;
                if (unit == kPsf1Separator) break;
                if (unit == kPsf1SequenceStart) {
                    in_sequence = true;
                } else if (!in_sequence) {
                    font.glyph_of_.emplace(unit, glyph);
                }
            }
        }
    }
    return font;
}

Bitmap ConsoleFont::render(const std::string& utf8_text) const {
    const auto text = decode_utf8(utf8_text);
    Bitmap out(width_ * static_cast<int>(text.size()), height_);
    const size_t glyph_size = static_cast<size_t>(bytes_per_row_ * height_);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto found = glyph_of_.find(text[i]);
        if (found == glyph_of_.end()) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(text[i]));
            throw ToolError("font " + name_ + " has no glyph for character " + code);
        }
        const unsigned char* glyph = glyphs_.data() + found->second * glyph_size;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const unsigned char byte = glyph[y * bytes_per_row_ + x / 8];
                if (byte & (0x80 >> (x % 8))) out.set(static_cast<int>(i) * width_ + x, y, true);
            }
        }
    }
    return out;
}

}  // namespace mkpicture
