// Disk images in the formats that archivists keep floppies in (ImageDisk, TeleDisk in both its
// compressions, CopyQM, and the other formats with a signature that libdsk reads: CPCEMU and
// extended DSK, APRIDISK, LibDsk block stores, QRST, YAZE): read through libdsk, sector by
// sector, into the plain image that the FAT image code reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dos/archive_disks.h"

namespace pc::dos {

struct ArchivistFormat {
    const char* driver;  // libdsk's name for it
    const char* name;    // for a person
};

// The format that the first bytes of a file announce, if one is read here.
std::optional<ArchivistFormat> archivist_format(std::span<const uint8_t> head);

// The sectors of the image at `path`, in order, as one plain image; or why not, one line with no
// path in front.
std::variant<std::vector<uint8_t>, std::string> read_archivist_image(
    const std::filesystem::path& path, const ArchivistFormat& format);
// The same for an image held in memory (one found in an archive).
std::variant<std::vector<uint8_t>, std::string> read_archivist_image(std::span<const uint8_t> bytes,
                                                                     const ArchivistFormat& format);

// An archive's images as the host reads them: FAT images and archivists' images alike.
class ArchivistForms final : public ImageForms {
  public:
    bool is_image(std::span<const uint8_t> bytes) const override;
    std::variant<std::vector<uint8_t>, std::string> plain_image(
        std::vector<uint8_t> bytes) const override;
};

}  // namespace pc::dos
