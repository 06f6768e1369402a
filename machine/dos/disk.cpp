#include "dos/disk.h"

#include <algorithm>

#include "dos/dos.h"

namespace pc::dos {

bool DirEntry::is_directory() const {
    return (attrib & kDirectory) != 0;
}

const DirEntry* find_entry(const std::vector<DirEntry>& entries, std::string_view name) {
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const DirEntry& e, std::string_view n) { return e.name < n; });
    if (it == entries.end() || it->name != name) return nullptr;
    return &*it;
}

std::string not_a_disk(const std::filesystem::path& path) {
    return path.string() + ": no such directory or disk image";
}

}  // namespace pc::dos
