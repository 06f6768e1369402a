// Disks at paths where no host directory can be a drive (a browser's file system): a regular
// file is read as a FAT image; a directory, a folder picked for a floppy, is copied into a
// memory disk while it is inserted.
#include "dos/disk.h"
#include "dos/image_disk.h"
#include "dos/memory_disk.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

std::variant<std::unique_ptr<Disk>, std::string> copy_of_directory(const fs::path& path,
                                                                   bool read_only) {
    auto disk = std::make_unique<MemoryDisk>(MemoryDisk::kNoLimit, nullptr, read_only);
    if (const auto bad = disk->add_tree(path)) {
        return path.filename().string() + ": " + *bad + " cannot be read or is no DOS name";
    }
    return disk;
}

}  // namespace

std::optional<std::string> check_disk(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return FatImage::check(path);
    if (fs::is_directory(path, ec)) {
        auto copy = copy_of_directory(path, true);
        if (auto* error = std::get_if<std::string>(&copy)) return std::move(*error);
        return std::nullopt;
    }
    return not_a_disk(path, ec);
}

std::variant<std::unique_ptr<Disk>, std::string> open_disk(const fs::path& path, bool read_only) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return open_image_disk(path);
    if (fs::is_directory(path, ec)) return copy_of_directory(path, read_only);
    return not_a_disk(path, ec);
}

}  // namespace pc::dos
