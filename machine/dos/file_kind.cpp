/*
 * Puts what a file is, and how large, into words for messages. kind_of tries a fixed table of
 * signatures in order, each through matches, and falls back on looks_like_text; bytes that fit
 * neither give nothing. size_in_words works apart from these, and no function here keeps state
 * between calls.
 */
#include "dos/file_kind.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace pc::dos {
namespace {

struct Magic {
    size_t offset;
    // The sv literals carry their length, so a signature may hold zero bytes, as the xz one does
    // at its end.
    std::string_view bytes;
    const char* kind;
};

using namespace std::string_view_literals;

// Signatures of the kinds people are likely to pick by mistake for a floppy: archives that no
// reader here takes, pictures, documents, programs, other disk and CD images.
constexpr std::array kMagics = {
    Magic{0, "Rar!\x1A\x07"sv, "a RAR archive"},
    Magic{0, "PK\x03\x04"sv, "a ZIP archive"},
    Magic{0, "PK\x05\x06"sv, "a ZIP archive"},
    Magic{0, "7z\xBC\xAF\x27\x1C"sv, "a 7-Zip archive"},
    Magic{0, "\x1F\x8B"sv, "a gzip-compressed file"},
    Magic{0, "BZh"sv, "a bzip2-compressed file"},
    Magic{0,
          "\xFD"
          "7zXZ\x00"sv,
          "an xz-compressed file"},
    Magic{0, "\x28\xB5\x2F\xFD"sv, "a zstd-compressed file"},
    Magic{0, "\x60\xEA"sv, "an ARJ archive"},
    Magic{2, "-lh"sv, "an LHA archive"},
    Magic{0, "MSCF"sv, "a CAB archive"},
    Magic{0, "\x89PNG\r\n\x1A\n"sv, "a PNG picture"},
    Magic{0, "\xFF\xD8\xFF"sv, "a JPEG picture"},
    Magic{0, "GIF8"sv, "a GIF picture"},
    Magic{0, "BM"sv, "a BMP picture"},
    Magic{0, "%PDF"sv, "a PDF document"},
    Magic{0,
          "\x7F"
          "ELF"sv,
          "a Linux program"},
    Magic{0, "MZ"sv, "a DOS or Windows program"},
    Magic{257, "ustar"sv, "a tar archive"},
    Magic{0, "conectix"sv, "a virtual hard disk (VHD)"},
    Magic{0, "KDMV"sv, "a virtual hard disk (VMDK)"},
    Magic{0, "QFI\xFB"sv, "a virtual hard disk (QCOW)"},
    Magic{0, "<<< "sv, "a virtual hard disk (VDI)"},
    Magic{0, "RIFF"sv, "a RIFF sound or video file"},
    Magic{0, "ID3"sv, "an MP3 sound file"},
    Magic{0, "OggS"sv, "an Ogg sound file"},
};

bool matches(std::span<const uint8_t> head, const Magic& m) {
    // A head too short for the signature cannot match: "ustar" at 257 needs 262 bytes.
    if (head.size() < m.offset + m.bytes.size()) return false;
    // The cast matters where char is signed: the 89h of the PNG signature would be -119 there and
    // never equal 137.
    return std::equal(m.bytes.begin(), m.bytes.end(), head.begin() + static_cast<long>(m.offset),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// Text: printable ASCII, tabs and line ends, and whole UTF-8 sequences (one cut off by the end
// of `head` counts).
bool looks_like_text(std::span<const uint8_t> head) {
    if (head.empty()) return false;
    for (size_t i = 0; i < head.size(); ++i) {
        const uint8_t b = head[i];
        if (b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7F)) continue;
        const size_t follow = (b & 0xE0) == 0xC0   ? 1
                              : (b & 0xF0) == 0xE0 ? 2
                              : (b & 0xF8) == 0xF0 ? 3
                                                   : 0;
        // Control bytes, stray continuation bytes (80h to BFh) and F8h upward have no follow
        // count. C0h and C1h fit the two-byte mask but begin no valid UTF-8 sequence.
        if (follow == 0 || b == 0xC0 || b == 0xC1) return false;
        for (size_t k = 1; k <= follow && i + k < head.size(); ++k) {
            if ((head[i + k] & 0xC0) != 0x80) return false;
        }
        i += follow;
    }
    return true;
}

}  // namespace

std::optional<std::string> kind_of(std::span<const uint8_t> head) {
    head = head.first(std::min(head.size(), kKindHeadBytes));
    // Signatures go first, since some, such as "%PDF" and "GIF8", are plain ASCII and the text
    // test could claim the file.
    for (const Magic& m : kMagics) {
        if (matches(head, m)) return m.kind;
    }
    if (looks_like_text(head)) return "a text file";
    return std::nullopt;
}

std::string size_in_words(uint64_t bytes) {
    const std::string exact = std::to_string(bytes) + " bytes";
    constexpr std::array units = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    if (bytes < 1024) return exact;
    // This division goes with unit 0, KB; each one in the loop moves a unit up. 3221225472 is
    // divided three times in all, to 3.0 GB. The bound on unit keeps the index in the array, so
    // larger sizes stay in TB.
    value /= 1024;
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f %s", value, units[unit]);
    return std::string(text.data()) + " (" + exact + ")";
}

}  // namespace pc::dos
