// A FAT12/FAT16 disk image as a disk: read only, read into memory while it is inserted. Its
// directories are found by their entry names from the root. A file whose cluster chain is
// damaged opens, and every read of it fails.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "dos/disk.h"
#include "dos/fat_image.h"

namespace pc::dos {

class ImageDisk final : public Disk {
  public:
    explicit ImageDisk(std::shared_ptr<const FatImage> image) : image_(std::move(image)) {}

    int resolve(DirPath dir) override;
    DosResult<std::vector<DirEntry>> list(DirPath dir) override;
    // Nothing is ever written to an image: writes are refused with access denied.
    DosResult<std::unique_ptr<DiskFile>> open(DirPath dir, const std::string& name, Access access,
                                              Disposition disposition) override;
    int make_directory(DirPath dir, const std::string& name) override;

  private:
    // Open files share the image, so they stay readable after the disk is swapped out.
    std::shared_ptr<const FatImage> image_;
};

// The FAT image in the file at `path` as a disk, read into memory; or a one-line error.
std::variant<std::unique_ptr<Disk>, std::string> open_image_disk(const std::filesystem::path& path);

}  // namespace pc::dos
