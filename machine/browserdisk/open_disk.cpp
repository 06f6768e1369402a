// Disks at paths where no host directory can be a drive (a browser's file system): a regular
// file is read as a FAT image; a directory, a folder picked for a floppy, is copied into a
// memory disk while it is inserted; an archive the page unpacked gives the disks it holds.
#include <fstream>
#include <iterator>

#include "browserdisk/unpacked_archive.h"
#include "dos/archive_disks.h"
#include "dos/disk.h"
#include "dos/image_disk.h"
#include "dos/memory_disk.h"
#include "dos/names.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

using Opened = std::variant<std::unique_ptr<Disk>, std::string>;

Opened copy_of_directory(const fs::path& path, bool read_only) {
    auto disk = std::make_unique<MemoryDisk>(MemoryDisk::kNoLimit, nullptr, read_only);
    if (const auto bad = disk->add_tree(path)) {
        return path.filename().string() + ": " + *bad + " cannot be read or is no DOS name";
    }
    return disk;
}

// What copy_of_directory would refuse, found from the names alone: checking a folder does not
// copy it (it is copied when the disk is inserted).
std::optional<std::string> check_directory(const fs::path& path) {
    std::error_code ec;
    auto it = fs::recursive_directory_iterator(path, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!is_valid_short_name(it->path().filename().string())) {
            const std::string bad = fs::relative(it->path(), path, ec).generic_string();
            return path.filename().string() + ": " + bad + " cannot be read or is no DOS name";
        }
    }
    if (ec) return path.filename().string() + ": cannot be read";
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return std::nullopt;
    return bytes;
}

// The unpacked archive's entries, each with its path in the archive.
std::variant<std::vector<ArchiveEntry>, std::string> entries_of(const fs::path& path) {
    std::vector<ArchiveEntry> entries;
    std::error_code ec;
    auto it = fs::recursive_directory_iterator(path, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        ArchiveEntry entry{
            fs::relative(it->path(), path, ec).generic_string(), it->is_directory(ec), {}};
        if (!entry.directory) {
            auto bytes = bytes_of(it->path());
            if (!bytes) return path.filename().string() + ": " + entry.path + " cannot be read";
            entry.bytes = std::move(*bytes);
        }
        entries.push_back(std::move(entry));
    }
    if (ec) return path.filename().string() + ": cannot be read";
    return entries;
}

Opened archive_member(const fs::path& path, const std::string& member) {
    auto entries = entries_of(path);
    if (auto* error = std::get_if<std::string>(&entries)) return std::move(*error);
    auto opened = archive_disk(std::get<std::vector<ArchiveEntry>>(entries), member);
    if (auto* error = std::get_if<std::string>(&opened)) {
        return path.filename().string() + ": " + *error;
    }
    return opened;
}

std::variant<std::vector<DiskSource>, std::string> archive_sources(const fs::path& path) {
    auto unpacked = entries_of(path);
    if (auto* error = std::get_if<std::string>(&unpacked)) return std::move(*error);
    const auto& entries = std::get<std::vector<ArchiveEntry>>(unpacked);
    const std::vector<std::string> names = archive_disk_names(entries);
    if (names.empty()) return path.filename().string() + ": the archive holds no files";
    std::vector<DiskSource> sources;
    for (const std::string& name : names) {
        auto opened = archive_disk(entries, name);
        if (auto* error = std::get_if<std::string>(&opened)) {
            return path.filename().string() + ": " + *error;
        }
        sources.push_back({path, name});
    }
    return sources;
}

}  // namespace

std::variant<std::vector<DiskSource>, std::string> disks_at(const fs::path& path) {
    std::error_code ec;
    if (is_unpacked_archive(path) && fs::is_directory(path, ec)) return archive_sources(path);
    std::optional<std::string> error;
    if (fs::is_regular_file(path, ec)) {
        error = FatImage::check(path);
    } else if (fs::is_directory(path, ec)) {
        error = check_directory(path);
    } else {
        error = not_a_disk(path, ec);
    }
    if (error) return std::move(*error);
    return std::vector<DiskSource>{DiskSource{path, std::nullopt}};
}

Opened open_disk(const DiskSource& source, bool read_only) {
    const fs::path& path = source.path;
    if (source.member) return archive_member(path, *source.member);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return open_image_disk(path);
    if (fs::is_directory(path, ec)) return copy_of_directory(path, read_only);
    return not_a_disk(path, ec);
}

}  // namespace pc::dos
