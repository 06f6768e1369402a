#include "dos/resolve.h"

#include <algorithm>

#include "dos/names.h"

namespace pc::dos {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Applies one directory part to `dir`; false for a part that cannot be a name.
bool step(std::vector<std::string>& dir, std::string_view part) {
    if (part.empty() || part == ".") return true;
    if (part == "..") {
        if (!dir.empty()) dir.pop_back();  // at the root, `..` stays there
        return true;
    }
    auto name = to_short_name(part);
    if (!name) return false;
    dir.push_back(std::move(*name));
    return true;
}

}  // namespace

int locate(const DriveTable& drives, std::string_view path, Location& out) {
    out = Location{};
    out.drive = drives.current();
    if (path.size() >= 2 && path[1] == ':') {
        out.drive = DriveTable::index_of(path[0]);
        path.remove_prefix(2);
    }
    const Drive* drive = drives.find(out.drive);
    if (!drive) return kInvalidDrive;
    if (path.empty() || !is_separator(path.front())) out.dir = drive->cwd;

    // Every part before the last separator names a directory.
    out.dir.reserve(out.dir.size() + 1 +
                    static_cast<size_t>(std::count_if(path.begin(), path.end(), is_separator)));
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!is_separator(path[i])) continue;
        if (!step(out.dir, path.substr(start, i - start))) return kPathNotFound;
        start = i + 1;
    }
    const std::string_view last = path.substr(start);
    if (last.empty() || last == "." || last == "..") {
        step(out.dir, last);
    } else {
        out.leaf = std::string(last);
    }
    return kOk;
}

int walk(const Drive& drive, std::span<const std::string> parts, ResolvedDir& out, Listing last) {
    const Disk& disk = drive.disk();
    disk.refresh_listings();
    const std::string* known = parts.empty() ? nullptr : disk.walked(parts);
    if (known) {
        out.path = *known;
    } else {
        out.path = disk.root();
        // Each path resolved looks at every directory on the way: names alone, which the disk
        // may keep from one walk to the next, keep that cheap.
        for (const std::string& part : parts) {
            out.entries = disk.list_names(out.path);
            if (!out.entries) return kPathNotFound;
            const DirEntry* entry = find_entry(*out.entries, part);
            if (!entry || !entry->is_directory()) return kPathNotFound;
            out.path = join_path(out.path, entry->host_name);
        }
    }
    if (last == Listing::detailed) {
        auto entries = disk.list(out.path);
        if (!entries) return kPathNotFound;
        out.entries = std::make_shared<const std::vector<DirEntry>>(std::move(*entries));
    } else {
        out.entries = disk.list_names(out.path);
        if (!out.entries) return kPathNotFound;
    }
    // Once its listing is kept: the disk keeps a walk no longer than the listings on the way.
    if (!known && !parts.empty()) disk.remember_walk(parts, out.path);
    return kOk;
}

int resolve_dir(const DriveTable& drives, std::string_view path, Location& location,
                ResolvedDir& dir, Listing last) {
    if (int error = locate(drives, path, location)) return error;
    return walk(*drives.find(location.drive), location.dir, dir, last);
}

int resolve_whole_dir(const DriveTable& drives, std::string_view path, Location& location,
                      ResolvedDir& dir) {
    if (int error = locate(drives, path, location)) return error;
    if (!location.leaf.empty()) {
        if (!step(location.dir, location.leaf)) return kPathNotFound;
        location.leaf.clear();
    }
    return walk(*drives.find(location.drive), location.dir, dir);
}

}  // namespace pc::dos
