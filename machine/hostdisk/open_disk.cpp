// Disks at host paths: a directory, or a regular file read as a FAT image.
#include "dos/disk.h"
#include "hostdisk/host_directory_disk.h"
#include "dos/image_disk.h"

namespace pc::dos {

namespace fs = std::filesystem;

std::optional<std::string> check_disk(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return std::nullopt;
    if (fs::is_regular_file(status)) return FatImage::check(path);
    return not_a_disk(path, ec);
}

std::variant<std::unique_ptr<Disk>, std::string> open_disk(const fs::path& path, bool read_only) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        auto opened = HostDirectoryDisk::at(path, read_only);
        if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
        return std::move(std::get<std::unique_ptr<HostDirectoryDisk>>(opened));
    }
    if (fs::is_regular_file(status)) return open_image_disk(path);
    return not_a_disk(path, ec);
}

}  // namespace pc::dos
