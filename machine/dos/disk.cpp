/*
 * Finds entries in listings sorted by short name, and words the error for an unmountable path.
 */
#include "dos/disk.h"

#include <algorithm>
#include <cerrno>

#include "dos/dos.h"

namespace pc::dos {

bool DirEntry::is_directory() const {
    return (attrib & kDirectory) != 0;
}

const DirEntry* find_entry(const std::vector<DirEntry>& entries, std::string_view name) {
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const DirEntry& e, std::string_view n) { return e.name < n; });
    // Asked for B among A and C, the search stops at C.
    if (it == entries.end() || it->name != name) return nullptr;
    return &*it;
}

std::string not_a_disk(const std::filesystem::path& path, const std::error_code& ec) {
    if (!ec) return path.string() + ": neither a directory nor a disk image";
    // ENOTDIR: a parent in the path is no directory, so nothing lies there.
    if (ec.value() == ENOENT || ec.value() == ENOTDIR) {
        return path.string() + ": no such directory or disk image";
    }
    return path.string() + ": " + ec.message();
}

}  // namespace pc::dos
