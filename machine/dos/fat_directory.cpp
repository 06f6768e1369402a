/*
 * Turns raw 32-byte directory entries into the FatEntry records a listing shows.
 * append_directory_entries takes the bytes one entry at a time, drops what a listing hides and
 * asks entry_name for the text; an empty name means the entry is skipped. Names leave here in
 * upper case, and names_entry counts on that when it compares. A directory in several pieces is
 * read by calling again with the same vector until true comes back.
 */
#include "dos/fat_directory.h"

#include <string_view>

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

// Characters no name on a sound disk holds; "." and ".." fall out here too.
bool is_name_byte(uint8_t b) {
    constexpr std::string_view kNever = "\"*+,./:;<=>?[\\]|";
    return b >= 0x20 && kNever.find(static_cast<char>(b)) == std::string_view::npos;
}

// The 11 name bytes as NAME.EXT, or empty when they are no name.
std::string entry_name(std::span<const uint8_t> raw) {
    std::string base;
    std::string ext;
    for (size_t i = 0; i < 11; ++i) {
        uint8_t b = raw[i];
        // Done here, after append_directory_entries has tested the raw byte for E5h, so a name
        // stored with 05h is not taken for a deleted entry.
        if (i == 0 && b == kStandsForE5) b = kDeleted;
        if (!is_name_byte(b)) return {};
        (i < 8 ? base : ext).push_back(upper(static_cast<char>(b)));
    }
    // For a string of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string goes: a blank extension becomes empty.
    const auto trim = [](std::string& s) { s.erase(s.find_last_not_of(' ') + 1); };
    trim(base);
    trim(ext);
    if (base.empty() || base.front() == ' ' || (!ext.empty() && ext.front() == ' ')) return {};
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
        if (upper(component[i]) != entry.name[i]) return false;
    }
    return true;
}

}  // namespace pc::dos
