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

std::variant<std::vector<DiskSource>, std::string> disks_at(const fs::path& path) {
    std::error_code ec;
    std::optional<std::string> error;
    if (fs::is_regular_file(path, ec)) {
        error = FatImage::check(path);
    } else if (fs::is_directory(path, ec)) {
        auto copy = copy_of_directory(path, true);
        if (auto* why = std::get_if<std::string>(&copy)) error = std::move(*why);
    } else {
        error = not_a_disk(path, ec);
    }
    if (error) return std::move(*error);
    return std::vector<DiskSource>{DiskSource{path, std::nullopt}};
}

std::variant<std::unique_ptr<Disk>, std::string> open_disk(const DiskSource& source,
                                                           bool read_only) {
    const fs::path& path = source.path;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return open_image_disk(path);
    if (fs::is_directory(path, ec)) return copy_of_directory(path, read_only);
    return not_a_disk(path, ec);
}

}  // namespace pc::dos
