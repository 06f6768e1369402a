// A FAT12/FAT16 disk image as a disk: read only, read into memory while it is inserted. Its
// directories are found by their entry names from the root, and each is read from the image
// once while the disk is in the drive (nothing changes an image meanwhile): a program that
// opens every file of a large directory would read the whole directory again for each. A file
// whose cluster chain is damaged opens, and every read of it fails.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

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
    // One directory of the image: its entries sorted by name, those of equal names (damage) in
    // the order of the disk, and the listing of each.
    struct Directory {
        std::vector<FatEntry> entries;
        std::vector<DirEntry> listed;
    };

    // The directory `dir`, read from the image now or before; null when there is none.
    const Directory* directory(DirPath dir);

    // Open files share the image, so they stay readable after the disk is swapped out.
    std::shared_ptr<const FatImage> image_;
    std::map<std::string, Directory> directories_;  // by the path's names joined with '\\'
    size_t kept_entries_ = 0;
};

// The FAT image in the file at `path` as a disk, read into memory; or a one-line error.
std::variant<std::unique_ptr<Disk>, std::string> open_image_disk(const std::filesystem::path& path);

}  // namespace pc::dos
