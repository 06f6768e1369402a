// One host directory as DOS sees it: the entries that stay inside the mount, with their short
// names, attributes and sizes, sorted by short name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

struct DirEntry {
    std::string name;       // short name, upper case, at most 12 characters
    std::string host_name;  // the host's own name of the entry
    uint8_t attrib = 0;
    uint32_t size = 0;     // clamped to 32 bits
    bool detailed = true;  // false: from a listing of names, size and read-only not yet known
    bool is_directory() const;
};

// Lists `dir` (a host directory at or below the canonical `root`). Entries that are neither
// files nor directories, and symbolic links that lead out of `root` or nowhere, are left out.
// An unreadable directory lists as empty.
struct DirectoryListing {
    std::vector<DirEntry> entries;
    bool complete = false;   // the whole directory was read
    bool has_links = false;  // what its links lead to may change while the directory does not
};
// `detailed`: with sizes and the read-only bit, one system call per entry. Without: from the
// names and types alone (no per-entry system call but for links), enough to resolve a path;
// sizes and the read-only bit come later from `detail_entry`.
DirectoryListing read_directory(const std::filesystem::path& root, const std::filesystem::path& dir,
                                bool detailed);
// `entry` of `dir` with its size and attributes read from the host; nothing if it went away.
std::optional<DirEntry> detail_entry(const std::filesystem::path& root,
                                     const std::filesystem::path& dir, const DirEntry& entry);

// The entry with the short name `name` (upper case), or null.
const DirEntry* find_entry(const std::vector<DirEntry>& entries, std::string_view name);

// True if the host file or directory may be written (by its permission bits and by access()).
bool host_writable(const std::filesystem::path& path);

}  // namespace pc::dos
