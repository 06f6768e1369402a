// The layout of a FAT12/FAT16 volume, taken from the BIOS parameter block of its boot sector or,
// for the oldest 5.25" disks that have none, from the media byte and the size of the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace pc::dos {

enum class FatWidth : uint8_t { kFat12, kFat16 };

struct FatGeometry {
    uint32_t bytes_per_sector = 0;
    uint32_t sectors_per_cluster = 0;
    uint32_t reserved_sectors = 0;
    uint32_t fat_count = 0;
    uint32_t root_entries = 0;
    uint32_t total_sectors = 0;
    uint32_t sectors_per_fat = 0;
    uint8_t media = 0;

    // Derived from the fields above by parse_boot_sector; byte offsets into the image.
    FatWidth width = FatWidth::kFat12;
    uint32_t cluster_count = 0;  // data clusters, numbered 2 .. cluster_count + 1
    uint64_t fat_offset = 0;     // the first FAT (the only copy read)
    uint64_t fat_bytes = 0;
    uint64_t root_offset = 0;
    uint64_t root_bytes = 0;   // root_entries * 32
    uint64_t data_offset = 0;  // cluster 2
    uint32_t cluster_bytes = 0;

    uint32_t max_cluster() const { return cluster_count + 1; }
};

// Reads the volume layout of `image` (the whole image). The error is a short reason for the
// user, e.g. "bytes per sector 0". The FATs and the root directory must lie inside the image;
// data clusters past its end are left for the reads to refuse.
std::variant<FatGeometry, std::string> parse_boot_sector(std::span<const uint8_t> image);

// How much of the start of an image the layout is read from.
inline constexpr size_t kHeadBytes = 515;  // the boot sector, and the FAT's first three bytes

// The same from `head`, the first kHeadBytes of an image of `image_size` bytes (or all of a
// smaller one): what it takes to know whether an image can be read, without reading it.
std::variant<FatGeometry, std::string> parse_boot_sector(std::span<const uint8_t> head,
                                                         uint64_t image_size);

}  // namespace pc::dos
