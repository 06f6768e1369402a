// An archive of disks that the page has unpacked with its own reader (a browser has no
// libarchive): its files and folders, as the archive names them, below a folder named as the
// archive (V.ZIP), which lies in a folder of this name. Read as the host reads an archive: its
// images, its folders a disk each, or its tree, in name order (dos/archive_disks.h).
#pragma once

#include <filesystem>
#include <string_view>

namespace pc::dos {

inline constexpr std::string_view kUnpackedArchiveFolder = "unpacked-archive";

inline bool is_unpacked_archive(const std::filesystem::path& path) {
    return path.parent_path().filename() == kUnpackedArchiveFolder;
}

}  // namespace pc::dos
