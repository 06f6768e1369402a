// Reading a DOS path: drive letter or the current drive, the drive's current directory, `\` and
// `/`, `.` and `..` (which stop at the root), and names as a program gives them. What the
// directories hold is the disk's to find.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/drives.h"

namespace pc::dos {

// A path split into the directory it lies in and its last part.
struct Location {
    int drive = -1;
    std::vector<std::string> dir;  // short names from the root down
    std::string leaf;              // the last part as given; empty when the path ends at `dir`
};

// Splits `path`; kInvalidDrive for a bad or unmounted drive, kPathNotFound for a bad name
// before the last part.
DosResult<Location> locate(const DriveTable& drives, std::string_view path);

// The same for a path that names a directory as a whole: its last part joins `dir`.
DosResult<Location> locate_dir(const DriveTable& drives, std::string_view path);

// The disk in the location's drive (never null); kNotReady when none can be read.
DosResult<Disk*> disk_at(DriveTable& drives, const Location& location);

}  // namespace pc::dos
