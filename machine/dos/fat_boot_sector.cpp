/*
 * Works out where the FATs, the root directory and the data area of a FAT12 or FAT16 image lie,
 * using only the image's first bytes and its total size. The parameter block is read as it stands,
 * then one routine checks it and derives offsets and cluster count, or gives the reason it cannot.
 * On failure the image is tried as an early format without a parameter block, and that geometry
 * passes through the same checks. If neither fits, the caller gets the reason found for the
 * parameter block.
 */
#include "dos/fat_boot_sector.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace pc::dos {
namespace {

constexpr size_t kBootSectorBytes = 512;
constexpr uint32_t kDirEntryBytes = 32;
// The number of clusters alone decides the width: up to 4084 is FAT12, up to 65524 is FAT16, and
// anything above is FAT32.
constexpr uint32_t kMaxFat12Clusters = 4084;
constexpr uint32_t kMaxFat16Clusters = 65524;

// Low byte first: 00h 02h gives 0200h, or 512. There is no bounds check, so the caller must make
// sure that `at + 1` lies inside the span.
uint16_t le16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t le32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(le16(bytes, at)) | static_cast<uint32_t>(le16(bytes, at + 2))
                                                        << 16;
}

bool is_power_of_two(uint32_t v) {
    // `v & (v - 1)` clears the lowest set bit, so only a power of two leaves nothing: 8 & 7 is 0,
    // 6 & 5 is 4. Zero would pass too and is excluded first.
    return v != 0 && (v & (v - 1)) == 0;
}

// F0h for 3.5" high density and most others, F8h for fixed disks, F9h-FFh for the older ones.
bool is_media_byte(uint8_t media) {
    return media == 0xF0 || media >= 0xF8;
}

std::string hex_byte(uint8_t value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%02Xh", value);
    return text.data();
}

// The single-sided and double-sided 5.25" formats of the first DOS versions, whose boot sectors
// carry no parameter block: the media byte (repeated at the start of the FAT) and the image size
// tell them apart.
struct StandardFormat {
    uint8_t media;
    // In sectors of 512 bytes: 320 of them make the 163,840 bytes that the image must have
    // exactly.
    uint32_t total_sectors;
    uint32_t sectors_per_cluster;
    uint32_t root_entries;
    uint32_t sectors_per_fat;
};

constexpr std::array<StandardFormat, 4> kFormatsWithoutParameterBlock{{
    {0xFE, 320, 1, 64, 1},   // 160 KB
    {0xFC, 360, 1, 64, 2},   // 180 KB
    {0xFF, 640, 2, 112, 1},  // 320 KB
    {0xFD, 720, 2, 112, 2},  // 360 KB
}};

// Copies the fields without judging them; the result is not to be used until `derive_layout`
// accepts it.
FatGeometry read_parameter_block(std::span<const uint8_t> boot) {
    FatGeometry g;
    g.bytes_per_sector = le16(boot, 11);
    g.sectors_per_cluster = boot[13];
    g.reserved_sectors = le16(boot, 14);
    g.fat_count = boot[16];
    g.root_entries = le16(boot, 17);
    g.total_sectors = le16(boot, 19);
    // A count too big for 16 bits is stored as 0 there, with the real one in the 32-bit field.
    if (g.total_sectors == 0) g.total_sectors = le32(boot, 32);
    g.media = boot[21];
    g.sectors_per_fat = le16(boot, 22);
    return g;
}

std::optional<FatGeometry> standard_format(std::span<const uint8_t> head, uint64_t image_size) {
    for (const StandardFormat& f : kFormatsWithoutParameterBlock) {
        // One reserved sector, so the FAT starts at byte 512 with the media byte, FFh, FFh.
        if (image_size != uint64_t{f.total_sectors} * kBootSectorBytes) continue;
        // The FAT's first bytes lie past the boot sector, which is all the caller has checked for.
        if (head.size() < kHeadBytes) continue;
        if (head[512] != f.media || head[513] != 0xFF || head[514] != 0xFF) continue;
        FatGeometry g;
        g.bytes_per_sector = kBootSectorBytes;
        g.sectors_per_cluster = f.sectors_per_cluster;
        g.reserved_sectors = 1;
        g.fat_count = 2;
        g.root_entries = f.root_entries;
        g.total_sectors = f.total_sectors;
        g.sectors_per_fat = f.sectors_per_fat;
        g.media = f.media;
        return g;
    }
    return std::nullopt;
}

// Checks the fields read from the disk and fills in the derived ones. Returns the reason when
// they describe no usable FAT12/FAT16 volume inside `image_size` bytes.
std::optional<std::string> derive_layout(FatGeometry& g, uint64_t image_size) {
    const auto n = [](uint64_t v) { return std::to_string(v); };
    if (g.bytes_per_sector < 512 || g.bytes_per_sector > 4096 ||
        !is_power_of_two(g.bytes_per_sector))
        return "bytes per sector " + n(g.bytes_per_sector);
    if (!is_power_of_two(g.sectors_per_cluster) || g.sectors_per_cluster > 128)
        return "sectors per cluster " + n(g.sectors_per_cluster);
    if (g.reserved_sectors == 0) return "reserved sectors 0";
    if (g.fat_count == 0) return "number of FATs 0";
    // FAT32 sets this field and the 16-bit sectors per FAT to 0, hence the hint in both messages.
    if (g.root_entries == 0) return "root directory entries 0 (FAT32 is not supported)";
    if (g.sectors_per_fat == 0) return "sectors per FAT 0 (FAT32 is not supported)";
    if (!is_media_byte(g.media)) return "media byte " + hex_byte(g.media);

    const uint64_t bps = g.bytes_per_sector;
    const uint64_t root_bytes = uint64_t{g.root_entries} * kDirEntryBytes;
    // Rounded up to whole sectors: 112 entries take 3584 bytes, exactly 7 sectors of 512, while
    // 113 would take 8.
    const uint64_t root_sectors = (root_bytes + bps - 1) / bps;
    const uint64_t fat_sectors = uint64_t{g.fat_count} * g.sectors_per_fat;
    const uint64_t data_sector = g.reserved_sectors + fat_sectors + root_sectors;
    // Also keeps the subtraction below from wrapping around.
    if (g.total_sectors <= data_sector)
        return "total sectors " + n(g.total_sectors) + " leave no room for data";
    // For the 360 KB format, 1 reserved, 4 FAT and 7 root sectors make 12, and (720 - 12) / 2
    // gives 354 clusters. Sectors left over that fill no whole cluster are dropped, so the result
    // can be 0.
    const uint64_t clusters = (g.total_sectors - data_sector) / g.sectors_per_cluster;
    if (clusters == 0) return "total sectors " + n(g.total_sectors) + " leave no room for data";
    if (clusters > kMaxFat16Clusters) return n(clusters) + " clusters (FAT32 is not supported)";

    // Filled in before the last two checks, so `g` counts only when no reason is returned.
    g.cluster_count = static_cast<uint32_t>(clusters);
    g.width = clusters <= kMaxFat12Clusters ? FatWidth::kFat12 : FatWidth::kFat16;
    g.fat_offset = g.reserved_sectors * bps;
    g.fat_bytes = g.sectors_per_fat * bps;
    g.root_offset = g.fat_offset + fat_sectors * bps;
    g.root_bytes = root_bytes;
    g.data_offset = data_sector * bps;
    g.cluster_bytes = static_cast<uint32_t>(g.sectors_per_cluster * bps);

    // A FAT12 entry takes one and a half bytes and a FAT16 entry two: 1024 bytes hold 682 or 512
    // entries.
    const uint64_t fat_entries =
        g.width == FatWidth::kFat12 ? g.fat_bytes * 2 / 3 : g.fat_bytes / 2;
    // Clusters are numbered from 2, so the FAT needs two entries more than there are clusters.
    if (fat_entries < clusters + 2)
        return "sectors per FAT " + n(g.sectors_per_fat) + " too few for " + n(clusters) +
               " clusters";
    // Only the part up to the end of the root directory must be present. The data area may reach
    // past the image's end, so code reading clusters has to check for that itself.
    if (g.root_offset + root_bytes > image_size)
        return "truncated: the root directory ends at byte " + n(g.root_offset + root_bytes) +
               ", the image has " + n(image_size);
    return std::nullopt;
}

}  // namespace

std::variant<FatGeometry, std::string> parse_boot_sector(std::span<const uint8_t> image) {
    // `first` must not be asked for more than the image holds, so a short image is passed whole.
    return parse_boot_sector(image.first(std::min<size_t>(image.size(), kHeadBytes)), image.size());
}

std::variant<FatGeometry, std::string> parse_boot_sector(std::span<const uint8_t> head,
                                                         uint64_t image_size) {
    if (image_size < kBootSectorBytes || head.size() < kBootSectorBytes)
        return "too small for a boot sector (" + std::to_string(image_size) + " bytes)";

    FatGeometry g = read_parameter_block(head.first(kBootSectorBytes));
    std::optional<std::string> problem = derive_layout(g, image_size);
    if (!problem) return g;

    if (std::optional<FatGeometry> old = standard_format(head, image_size)) {
        // No reason returned means success; this call also fills in the offsets and cluster count
        // that `standard_format` leaves out.
        if (!derive_layout(*old, image_size)) return *old;
    }
    return *problem;
}

}  // namespace pc::dos
