// The files of an archive (zip and zip64, 7z, rar, tar, cab, lha, cpio, each maybe compressed,
// or one compressed file such as GAME.IMG.GZ), unpacked into memory through libarchive within
// bounds: an archive that would unpack to more than a floppy set ever holds, or that names a
// place outside itself, is refused by the entry's name before it is unpacked beyond the bounds,
// so no archive can fill memory or reach the host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dos/archive_disks.h"

namespace pc::dos {

struct ArchiveLimits {
    // A floppy set is a few MB: forty 1.44 MB disks are 56 MiB. Beyond 64 MiB an archive holds
    // no floppy set; it is refused before more is unpacked.
    uint64_t total_bytes = uint64_t{64} << 20;
    // A 1.44 MB floppy holds at most 2,847 files with data (one cluster each) and a few hundred
    // empty ones: 65,536 entries are twenty such disks full of one-cluster files.
    size_t entries = 65536;
};

// Whether libarchive takes the file at `path` as an archive or a compressed file: its format's
// name, as libarchive gives it ("ZIP 2.0 (deflation)", "gzip"), or nothing.
std::optional<std::string> archive_format(const std::filesystem::path& path);

// The entries of the archive at `path` in the archive's order, or one line that starts with the
// path and says why not. A compressed file that is no archive gives one entry, named as the
// file without its last extension (GAME.IMG for GAME.IMG.GZ).
std::variant<std::vector<ArchiveEntry>, std::string> unpack_archive(
    const std::filesystem::path& path, const ArchiveLimits& limits = {});

}  // namespace pc::dos
