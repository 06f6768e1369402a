/*
 * Serves every kind of disk alike: lookup in a sorted listing, the name shown to a person, and
 * error wording. Checking and opening by path only pass the work on, to disks_at and to the
 * open_disk that takes a DiskSource.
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
    // The search stops at the first name not below `name`, which may be a different, later one.
    if (it == entries.end() || it->name != name) return nullptr;
    // Points into the caller's vector, so it lasts only while that stays unchanged.
    return &*it;
}

std::string DiskSource::name() const {
    std::filesystem::path p = path;
    // A trailing slash leaves no filename: "/games/DISK1/" becomes "/games/DISK1" and shows as
    // "DISK1".
    if (!p.has_filename()) p = p.parent_path();
    std::string shown = p.filename().string();
    if (member && !member->empty()) shown += ": " + *member;
    return shown;
}

std::optional<std::string> check_disk(const std::filesystem::path& path) {
    auto disks = disks_at(path);
    if (auto* error = std::get_if<std::string>(&disks)) return std::move(*error);
    return std::nullopt;
}

std::variant<std::unique_ptr<Disk>, std::string> open_disk(const std::filesystem::path& path,
                                                           bool read_only) {
    return open_disk(DiskSource{path, std::nullopt}, read_only);
}

std::string not_a_disk(const std::filesystem::path& path, const std::error_code& ec) {
    if (!ec) return path.string() + ": neither a directory nor a disk image";
    // ENOTDIR means that a file stands where the path needs a directory, so nothing can exist
    // there either.
    if (ec.value() == ENOENT || ec.value() == ENOTDIR) {
        return path.string() + ": no such directory or disk image";
    }
    return path.string() + ": " + ec.message();
}

}  // namespace pc::dos
