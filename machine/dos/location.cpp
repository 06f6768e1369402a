/*
 * Turns a DOS path into a drive index, a list of short directory names and a last part, without
 * reading the disk. `locate` starts from the drive's current directory or the root and feeds each
 * part to `step`, which edits the list in place. `locate_dir` steps into the last part too, and
 * `disk_at` turns the drive index into the disk to ask.
 */
#include "dos/location.h"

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
    // Long parts are cut to 8.3 here, so `longdirectory` becomes LONGDIRE.
    auto name = to_short_name(part);
    if (!name) return false;
    dir.push_back(std::move(*name));
    return true;
}

}  // namespace

DosResult<Location> locate(const DriveTable& drives, std::string_view path) {
    Location out;
    out.drive = drives.current();
    if (path.size() >= 2 && path[1] == ':') {
        out.drive = DriveTable::index_of(path[0]);
        path.remove_prefix(2);
    }
    const Drive* drive = drives.find(out.drive);
    if (!drive) return DosFailure{kInvalidDrive};
    // `C:SUB\A.TXT` has no separator after the colon, so with GAMES current it gives {GAMES, SUB}
    // and the leaf A.TXT.
    if (path.empty() || !is_separator(path.front())) out.dir = drive->cwd;

    // Every part before the last separator names a directory.
    out.dir.reserve(out.dir.size() + 1 +
                    static_cast<size_t>(std::count_if(path.begin(), path.end(), is_separator)));
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!is_separator(path[i])) continue;
        if (!step(out.dir, path.substr(start, i - start))) return DosFailure{kPathNotFound};
        start = i + 1;
    }
    const std::string_view last = path.substr(start);
    if (last.empty() || last == "." || last == "..") {
        step(out.dir, last);
    } else {
        // Kept unconverted, because `to_short_name` would refuse a pattern such as `*.TXT`.
        out.leaf = std::string(last);
    }
    return out;
}

DosResult<Location> locate_dir(const DriveTable& drives, std::string_view path) {
    auto out = locate(drives, path);
    if (out && !out->leaf.empty()) {
        if (!step(out->dir, out->leaf)) return DosFailure{kPathNotFound};
        out->leaf.clear();
    }
    return out;
}

DosResult<Disk*> disk_at(DriveTable& drives, const Location& location) {
    Drive* drive = drives.find(location.drive);
    if (drive == nullptr) return DosFailure{kInvalidDrive};
    if (drive->disk == nullptr) return DosFailure{kNotReady};
    return drive->disk.get();
}

}  // namespace pc::dos
