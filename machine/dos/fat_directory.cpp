#include "dos/fat_directory.h"

#include <string_view>

#include "dos/code_page.h"

namespace pc::dos {
namespace {

constexpr size_t kEntryBytes = 32;
constexpr uint8_t kEndOfDirectory = 0x00;
constexpr uint8_t kDeleted = 0xE5;
constexpr uint8_t kStandsForE5 = 0x05;  // E5h is a real first character stored as 05h
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint8_t kLongNamePart = 0x0F;  // read-only, hidden, system and volume label at once
constexpr uint8_t kDirectory = 0x10;

uint16_t le16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A stored byte as the listing shows it: as it is, but for lower-case ASCII letters, which DOS
// never stores, and the bytes that would end a name or split a path where a program gives the
// name back (00h, '/', '\\'): they show as '?', which names no file, so that opening the entry
// fails instead of finding another.
char shown(uint8_t b) {
    if (b == 0x00 || b == '/' || b == '\\') return '?';
    return upper(static_cast<char>(b));
}

// The 11 name bytes as NAME.EXT (trailing blanks dropped), as stored; empty for the "." and ".."
// entries and for a base of blanks alone, which is no name at all.
std::string entry_name(std::span<const uint8_t> raw) {
    std::string base;
    std::string ext;
    for (size_t i = 0; i < 11; ++i) {
        uint8_t b = raw[i];
        if (i == 0 && b == kStandsForE5) b = kDeleted;
        (i < 8 ? base : ext).push_back(shown(b));
    }
    const auto trim = [](std::string& s) { s.erase(s.find_last_not_of(' ') + 1); };
    trim(base);
    trim(ext);
    if (base.empty() || ((base == "." || base == "..") && ext.empty())) return {};
    return ext.empty() ? base : base + "." + ext;
}

}  // namespace

bool append_directory_entries(std::span<const uint8_t> bytes, std::vector<FatEntry>& out) {
    for (size_t at = 0; at + kEntryBytes <= bytes.size(); at += kEntryBytes) {
        const std::span<const uint8_t> raw = bytes.subspan(at, kEntryBytes);
        if (raw[0] == kEndOfDirectory) return true;
        if (raw[0] == kDeleted) continue;
        const uint8_t attrib = raw[11];
        if ((attrib & 0x3F) == kLongNamePart || (attrib & kVolumeLabel) != 0) continue;

        FatEntry entry;
        entry.name = entry_name(raw);
        if (entry.name.empty()) continue;
        entry.attrib = attrib;
        entry.time = le16(raw, 22);
        entry.date = le16(raw, 24);
        entry.first_cluster = le16(raw, 26);
        // The high word is widened before the shift, which keeps it out of the sign bit of int:
        // words 2345h and 0001h give 12345h, 74565 bytes.
        entry.size = (attrib & kDirectory) != 0 ? 0
                                                : static_cast<uint32_t>(le16(raw, 28)) |
                                                      static_cast<uint32_t>(le16(raw, 30)) << 16;
        out.push_back(std::move(entry));
    }
    return false;
}

bool names_entry(const std::string& component, const FatEntry& entry) {
    if (component.size() != entry.name.size()) return false;
    for (size_t i = 0; i < component.size(); ++i) {
        if (dos_upper(component[i]) != dos_upper(entry.name[i])) return false;
    }
    return true;
}

}  // namespace pc::dos
