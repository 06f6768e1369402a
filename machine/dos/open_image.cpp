// Disks at paths where no host directory can be a disk (a browser's file system): only regular
// files, read as FAT images.
#include "dos/disk.h"
#include "dos/image_disk.h"

namespace pc::dos {

namespace fs = std::filesystem;

std::optional<std::string> check_disk(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return FatImage::check(path);
    return not_a_disk(path, ec);
}

std::variant<std::unique_ptr<Disk>, std::string> open_disk(const fs::path& path, bool) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return open_image_disk(path);
    return not_a_disk(path, ec);
}

}  // namespace pc::dos
