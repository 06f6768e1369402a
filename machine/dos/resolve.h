// Resolving a DOS path: drive letter or the current drive, the drive's current directory,
// `\` and `/`, `.` and `..` (which stop at the root), case-insensitive names, and the walk down
// the directories of the inserted disk, never leaving its root.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/directory.h"
#include "dos/disk.h"
#include "dos/drives.h"

namespace pc::dos {

// A path split into the directory it lies in and its last part.
struct Location {
    int drive = -1;
    std::vector<std::string> dir;  // short names from the root down
    std::string leaf;              // the last part as given; empty when the path ends at `dir`
};

// The directory of a location, found on the inserted disk.
struct ResolvedDir {
    std::string path;   // the disk's own name for it (see disk.h)
    EntryList entries;  // never null after a walk that succeeded
};

// Splits `path` (kOk, kInvalidDrive for a bad or unmounted drive, kPathNotFound for a bad name
// before the last part).
int locate(const DriveTable& drives, std::string_view path, Location& out);

// How much the listing of the last directory must hold: everything (a search shows sizes and
// attributes), or names and types (enough to find one entry; Disk::detail completes it).
enum class Listing { detailed, names };

// Walks from the drive's root down `parts` (kOk, or kPathNotFound also for a directory that
// cannot be read). The directories on the way are listed by names only.
int walk(const Drive& drive, std::span<const std::string> parts, ResolvedDir& out,
         Listing last = Listing::detailed);

// locate, then walk to the directory of the location.
int resolve_dir(const DriveTable& drives, std::string_view path, Location& location,
                ResolvedDir& dir, Listing last = Listing::detailed);

// The drive, directory parts and disk directory that `path` names as a directory itself.
int resolve_whole_dir(const DriveTable& drives, std::string_view path, Location& location,
                      ResolvedDir& dir);

}  // namespace pc::dos
