// Disks at host paths: a directory; a regular file read as a FAT image, as an image in an
// archivist's format, or as an archive of disks; a block device (a floppy drive) read as an
// image. A file that is none of these is named for what it is.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/archive_disks.h"
#include "dos/descriptor.h"
#include "dos/disk.h"
#include "dos/file_kind.h"
#include "dos/image_disk.h"
#include "hostdisk/archive_reader.h"
#include "hostdisk/archivist_image.h"
#include "hostdisk/device_image.h"
#include "hostdisk/host_directory_disk.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

using Opened = std::variant<std::unique_ptr<Disk>, std::string>;

// The forms form_of tells apart, tried in this order. An image is one disk, an archive may hold
// several, so both callers leave their switch for kArchive and go on below it.
enum class FileForm { kFatImage, kArchivist, kArchive };

// The first bytes of the file at `path` (fewer if it is shorter), or nothing if it cannot be read.
std::optional<std::vector<uint8_t>> head_of(const fs::path& path) {
    // O_NOCTTY keeps a terminal device opened by mistake from becoming the controlling terminal,
    // and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return std::nullopt;
    std::vector<uint8_t> head(kKindHeadBytes);
    size_t done = 0;
    // One read may return less than was asked for, so the loop runs until the buffer is full or a
    // read gives 0 at the end of the file; a call broken off by a signal is repeated.
    while (done < head.size()) {
        const ssize_t n = ::read(fd.get(), head.data() + done, head.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    // Cut to what was read, so that the zeros of the unfilled buffer are not taken for content. An
    // empty file gives an empty vector, not nullopt.
    head.resize(done);
    return head;
}

// Which of the forms taken the regular file at `path` is in, or the line that refuses it.
std::variant<FileForm, std::string> form_of(const fs::path& path) {
    // The FAT check comes first and its error is kept: it is the answer when the host fails below
    // or when no other form or kind is recognised.
    const auto fat_error = FatImage::check(path);
    if (!fat_error) return FileForm::kFatImage;
    std::error_code ec;
    const uint64_t size = fs::file_size(path, ec);
    const auto head = head_of(path);
    if (ec || !head) return *fat_error;  // it says what the host said
    // Only meaningful after the test of `ec`, as a failed file_size returns the largest value and
    // not a size.
    if (size == 0) return path.string() + ": 0 bytes, an empty file and no disk image";
    if (archivist_format(*head)) return FileForm::kArchivist;
    if (archive_format(path)) return FileForm::kArchive;
    if (const auto kind = kind_of(*head)) {
        const std::string what = path.string() + ": " + *kind;
        // An archive or compressed file gets here only if archive_format did not take it, so the
        // line blames what can be read here, where the other kinds are simply no disk image.
        if (kind->ends_with("archive") || kind->ends_with("compressed file")) {
            return what + " that cannot be read here";
        }
        if (size > FatImage::kMaxImageBytes)
            return what + " of " + size_in_words(size) + ", not a disk image";
        return what + ", not a disk image";
    }
    return *fat_error;
}

// Makes a disk of an image already in memory, from a block device or an archivist's format. A
// plain FAT image file goes through open_image_disk instead.
Opened image_from_bytes(const fs::path& path, std::vector<uint8_t> bytes) {
    auto opened = FatImage::open_bytes(std::move(bytes));
    if (auto* error = std::get_if<std::string>(&opened)) return path.string() + ": " + *error;
    return std::make_unique<ImageDisk>(
        std::make_shared<const FatImage>(std::get<FatImage>(std::move(opened))));
}

// Finds the format again, because form_of returns only the form. The file may have changed since
// then, so a head that no longer matches, or can no longer be read, is an error here.
Opened archivist_disk(const fs::path& path) {
    const auto head = head_of(path);
    const auto format = head ? archivist_format(*head) : std::nullopt;
    if (!format) return path.string() + ": no longer an image in an archivist's format";
    auto read = read_archivist_image(path, *format);
    if (auto* error = std::get_if<std::string>(&read)) return path.string() + ": " + *error;
    return image_from_bytes(path, std::get<std::vector<uint8_t>>(std::move(read)));
}

// The unpacked files and the names of the disks they make up. They stay together because
// archive_disk needs the entries to open a name.
struct ArchiveDisks {
    std::vector<ArchiveEntry> entries;
    std::vector<std::string> names;
};

// On success `names` holds at least one name: an archive without any is refused here, and
// open_disk counts on that when it takes the first.
std::variant<ArchiveDisks, std::string> archive_disks(const fs::path& path) {
    auto unpacked = unpack_archive(path);
    if (auto* error = std::get_if<std::string>(&unpacked)) return std::move(*error);
    ArchiveDisks disks{std::get<std::vector<ArchiveEntry>>(std::move(unpacked)), {}};
    disks.names = archive_disk_names(disks.entries, ArchivistForms{});
    if (disks.names.empty()) return path.filename().string() + ": the archive holds no files";
    return disks;
}

Opened disk_of_archive(const ArchiveDisks& disks, const fs::path& path, const std::string& name) {
    auto opened = archive_disk(disks.entries, name, ArchivistForms{});
    if (auto* error = std::get_if<std::string>(&opened)) {
        return path.filename().string() + ": " + *error;
    }
    return opened;
}

}  // namespace

// Lists what open_disk can later be given for `path`: one source without a member, or for an
// archive one source per disk name. Images from devices, archivist's formats and archives are
// opened here and dropped again, so a bad one is refused now; one bad disk refuses the whole
// archive.
std::variant<std::vector<DiskSource>, std::string> disks_at(const fs::path& path) {
    std::error_code ec;
    // With `ec` passed, a missing or unreachable path does not throw; its status matches none of
    // the types below and ends in not_a_disk, which gets the error.
    const fs::file_status status = fs::status(path, ec);
    const std::vector<DiskSource> itself{DiskSource{path, std::nullopt}};
    if (fs::is_directory(status)) return itself;
    if (fs::is_block_file(status)) {
        auto bytes = read_block_device(path);
        if (auto* error = std::get_if<std::string>(&bytes)) return std::move(*error);
        auto opened = image_from_bytes(path, std::get<std::vector<uint8_t>>(std::move(bytes)));
        if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
        return itself;
    }
    if (!fs::is_regular_file(status)) return not_a_disk(path, ec);
    auto form = form_of(path);
    if (auto* error = std::get_if<std::string>(&form)) return std::move(*error);
    switch (std::get<FileForm>(form)) {
        case FileForm::kFatImage:
            return itself;
        case FileForm::kArchivist: {
            auto opened = archivist_disk(path);
            if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
            return itself;
        }
        case FileForm::kArchive:
            break;
    }
    auto disks = archive_disks(path);
    if (auto* error = std::get_if<std::string>(&disks)) return std::move(*error);
    const auto& found = std::get<ArchiveDisks>(disks);
    std::vector<DiskSource> sources;
    for (const std::string& name : found.names) {
        auto opened = disk_of_archive(found, path, name);
        if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
        sources.push_back({path, name});
    }
    return sources;
}

// Classifies the path afresh instead of relying on an earlier disks_at, since the host's file may
// have changed in between. `read_only` is passed on for a directory only.
Opened open_disk(const DiskSource& source, bool read_only) {
    const fs::path& path = source.path;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        auto opened = HostDirectoryDisk::at(path, read_only);
        if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
        return std::move(std::get<std::unique_ptr<HostDirectoryDisk>>(opened));
    }
    if (fs::is_block_file(status)) {
        auto bytes = read_block_device(path);
        if (auto* error = std::get_if<std::string>(&bytes)) return std::move(*error);
        return image_from_bytes(path, std::get<std::vector<uint8_t>>(std::move(bytes)));
    }
    if (!fs::is_regular_file(status)) return not_a_disk(path, ec);
    auto form = form_of(path);
    if (auto* error = std::get_if<std::string>(&form)) return std::move(*error);
    switch (std::get<FileForm>(form)) {
        case FileForm::kFatImage:
            return open_image_disk(path);
        case FileForm::kArchivist:
            return archivist_disk(path);
        case FileForm::kArchive:
            break;
    }
    auto disks = archive_disks(path);
    if (auto* error = std::get_if<std::string>(&disks)) return std::move(*error);
    const auto& found = std::get<ArchiveDisks>(disks);
    // A source without a member opens the first disk. The argument of value_or is evaluated even
    // when a member is given, so `names` must not be empty in either case.
    return disk_of_archive(found, path, source.member.value_or(found.names.front()));
}

}  // namespace pc::dos
