#include "dos/disk.h"

#include <algorithm>

#include "dos/dos.h"
#include "dos/fat_image.h"
#include "dos/host_directory_disk.h"
#include "dos/host_file.h"
#include "dos/image_disk.h"

namespace pc::dos {

namespace fs = std::filesystem;

bool DirEntry::is_directory() const {
    return (attrib & kDirectory) != 0;
}

const DirEntry* find_entry(const std::vector<DirEntry>& entries, std::string_view name) {
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const DirEntry& e, std::string_view n) { return e.name < n; });
    if (it == entries.end() || it->name != name) return nullptr;
    return &*it;
}

namespace {

// Why `path` is neither a directory nor a regular file: not there, what the host said, or
// something else (a device, a pipe).
std::string not_a_disk(const fs::path& path, const std::error_code& ec) {
    return path.string() + ": " +
           (ec ? host_error_text(ec.value()) : "neither a directory nor a disk image");
}

}  // namespace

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
    if (fs::is_regular_file(status)) {
        auto opened = FatImage::open(path);
        if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
        return std::make_unique<ImageDisk>(
            std::make_shared<const FatImage>(std::get<FatImage>(std::move(opened))));
    }
    return not_a_disk(path, ec);
}

}  // namespace pc::dos
