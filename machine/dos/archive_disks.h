// The disks that an archive holds, as people pack floppy sets: the disk images at its top level;
// else, when its top holds folders alone, one disk per folder; else its whole tree as one disk.
// A top level that is one folder alone is looked into first (VELK/DISK1.IMG, VELK/DISK2.IMG).
// Disks come in name order, numbers by their value (DISK2 before DISK10), and are read only:
// an image inside is read as an image in memory, a folder's tree is copied into a memory disk.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dos/disk.h"

namespace pc::dos {

// One file or folder of an archive, unpacked (by the host's own reader of archives).
struct ArchiveEntry {
    std::string path;  // relative, '/'-separated, without "." parts or a trailing slash
    bool directory = false;
    std::vector<uint8_t> bytes;
};

// The forms of disk image that a file inside an archive may be in: a FAT image always; a host
// may read more (an archivist's image, where a library for them is at hand).
class ImageForms {
  public:
    virtual ~ImageForms() = default;
    // Whether `bytes` hold an image of a form read here.
    virtual bool is_image(std::span<const uint8_t> bytes) const;
    // The plain FAT image that `bytes` hold, or why not (one line).
    virtual std::variant<std::vector<uint8_t>, std::string> plain_image(
        std::vector<uint8_t> bytes) const;
};

// The paths in the archive of its disks, in order: an image's path, a folder's, or for a whole
// tree the folder it lies in ("" for the archive's top). Empty for an archive of no files.
std::vector<std::string> archive_disk_names(const std::vector<ArchiveEntry>& entries,
                                            const ImageForms& forms = ImageForms{});

// The disk `name` (one of archive_disk_names), read only; or why not, one line with no
// archive name in front.
std::variant<std::unique_ptr<Disk>, std::string> archive_disk(
    const std::vector<ArchiveEntry>& entries, const std::string& name,
    const ImageForms& forms = ImageForms{});

// Whether `a` comes before `b` in a disk set: letters whatever their case, runs of digits by
// their value.
bool disk_name_before(std::string_view a, std::string_view b);

}  // namespace pc::dos
