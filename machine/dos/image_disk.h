// A FAT12/FAT16 disk image as a disk: read only, read whole when it is mounted. Its directories
// are named by the path of their entry names from an empty root ("DATA/MAPS"). A file whose
// cluster chain is damaged opens, and every read of it fails.
#pragma once

#include <memory>

#include "dos/disk.h"
#include "dos/fat_image.h"

namespace pc::dos {

class ImageDisk final : public Disk {
  public:
    explicit ImageDisk(std::shared_ptr<const FatImage> image) : image_(std::move(image)) {}

    std::string root() const override { return {}; }
    bool read_only() const override { return true; }
    std::optional<std::vector<DirEntry>> list(const std::string& dir) const override;
    int open(const std::string& dir, const DirEntry& entry, Access access, bool truncate,
             std::unique_ptr<DiskFile>& out) override;
    // Nothing is ever written to an image: these refuse with access denied.
    int create(const std::string& dir, const std::string& name, Access access,
               std::unique_ptr<DiskFile>& out) override;
    int make_directory(const std::string& dir, const std::string& name) override;
    std::optional<std::filesystem::path> host_path(const std::string&) const override {
        return std::nullopt;
    }

  private:
    // Open files share the image, so they stay readable after the disk is swapped out.
    std::shared_ptr<const FatImage> image_;
};

}  // namespace pc::dos
