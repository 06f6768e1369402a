// A FAT12/FAT16 floppy disk image, read whole into memory and read only. Damaged images are
// refused when they are opened or fail the one listing or read that meets the damage: every
// offset is checked against the image and every cluster chain against the volume, so no input
// reads outside the image, loops or crashes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dos/fat_boot_sector.h"
#include "dos/fat_directory.h"

namespace pc::dos {

class FatImage {
  public:
    static constexpr uint64_t kMaxImageBytes = uint64_t{32} << 20;

    // The error is one line that starts with the path, e.g.
    // "DISK1.IMG: not a FAT12/FAT16 disk image: bytes per sector 0".
    static std::variant<FatImage, std::string> open(const std::filesystem::path& path);
    // Whether `path` opens as an image, from its size and first bytes alone: the error, as open
    // gives it, or nothing.
    static std::optional<std::string> check(const std::filesystem::path& path);
    // The same for an image already in memory; the error has no path in front.
    static std::variant<FatImage, std::string> open_bytes(std::vector<uint8_t> bytes);

    const FatGeometry& geometry() const { return geometry_; }

    // The entries of the directory `dir_path` (names of nested directories from the root; an
    // empty path is the root), in the order of the disk. Names match whatever their case.
    // Nothing when a component is missing or no directory, or a directory chain is damaged.
    std::optional<std::vector<FatEntry>> list(const std::vector<std::string>& dir_path) const;

    // The entry of a file or directory; nothing for the root (it has no entry) or a missing
    // or unreachable one.
    std::optional<FatEntry> find(const std::vector<std::string>& path) const;

    // Copies the bytes of `file` from `offset` into `out`; returns how many (0 at or past the
    // end), or -1 when the file is a directory or its data cannot be trusted: its cluster chain
    // loops, leaves the volume, meets a bad cluster, ends before the size is covered, or runs
    // past the end of the image. Every call checks the whole chain again (at most one step per
    // cluster of the volume), so every part of a damaged file fails alike.
    long read(const FatEntry& file, uint32_t offset, std::span<uint8_t> out) const;

    // The whole content of `file`; nothing where read() gives -1.
    std::optional<std::vector<uint8_t>> read_file(const FatEntry& file) const;

  private:
    FatImage(std::vector<uint8_t> bytes, const FatGeometry& geometry);

    uint32_t fat_entry(uint32_t cluster) const;
    bool ends_chain(uint32_t value) const;
    std::span<const uint8_t> cluster_data(uint32_t cluster) const;  // empty past the image
    std::optional<std::vector<uint32_t>> chain(uint32_t first) const;
    std::optional<std::vector<uint32_t>> file_clusters(const FatEntry& file) const;
    std::optional<std::vector<FatEntry>> entries_of(const FatEntry* dir) const;  // null: root

    std::vector<uint8_t> bytes_;
    FatGeometry geometry_;
};

}  // namespace pc::dos
