#include "dos/disk.h"

#include "dos/fat_image.h"
#include "dos/host_directory_disk.h"
#include "dos/image_disk.h"

namespace pc::dos {

namespace fs = std::filesystem;

std::string join_path(const std::string& dir, std::string_view name) {
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    path = dir;
    if (!path.empty() && !path.ends_with('/')) path += '/';
    path += name;
    return path;
}

std::variant<std::unique_ptr<Disk>, std::string> open_disk(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        fs::path root = fs::canonical(path, ec);
        if (!ec) return std::make_unique<HostDirectoryDisk>(std::move(root));
    } else if (fs::is_regular_file(status)) {
        auto opened = FatImage::open(path);
        if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
        return std::make_unique<ImageDisk>(
            std::make_shared<const FatImage>(std::get<FatImage>(std::move(opened))));
    }
    return path.string() + ": no such directory or disk image";
}

}  // namespace pc::dos
