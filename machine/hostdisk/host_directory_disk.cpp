#include "hostdisk/host_directory_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos.h"
#include "hostdisk/host_file.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

int flags_for(Access access) {
    return access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
}

}  // namespace

std::variant<std::unique_ptr<HostDirectoryDisk>, std::string> HostDirectoryDisk::at(
    const fs::path& path, bool read_only, KeptListings kept) {
    Descriptor root(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return path.string() + ": " + host_error_text(errno);
    std::error_code ec;
    fs::path root_path = fs::canonical(path, ec);
    if (ec) return path.string() + ": " + host_error_text(ec.value());
    return std::unique_ptr<HostDirectoryDisk>(
        new HostDirectoryDisk(std::move(root), std::move(root_path), read_only, kept));
}

HostDirectoryDisk::HostDirectoryDisk(Descriptor root, fs::path root_path, bool read_only,
                                     KeptListings kept)
    : root_(std::move(root)),
      root_path_(std::move(root_path)),
      read_only_(read_only),
      kept_(kept) {}

int HostDirectoryDisk::read_directory(const std::string& relative, Detail detail,
                                      HostListing& listing, bool& watched) {
    watched = false;
    Descriptor dir;
    if (const int error = open_beneath(root_.get(), relative, O_RDONLY | O_DIRECTORY, dir)) {
        return error;
    }
    HostVolume volume;
    if (const int error = volume_of(dir.get(), volume)) return error;
    watched = kept_.find(relative) == nullptr && kept_.watch(relative, dir.get(), volume.type);
    const int error =
        read_host_listing(root_.get(), relative, std::move(dir), volume, detail, listing);
    if (error != kOk && watched) kept_.forget(relative);
    return error;
}

const HostListing* HostDirectoryDisk::listing_of(const std::string& relative, int& error) {
    if (const HostListing* kept = kept_.find(relative)) return kept;
    HostListing listing;
    bool watched = false;
    error = read_directory(relative, Detail::names, listing, watched);
    if (error != kOk) return nullptr;
    if (watched) {
        if (const HostListing* kept = kept_.store(relative, listing)) return kept;
    }
    read_now_ = std::move(listing);
    return &read_now_;
}

int HostDirectoryDisk::walk(DirPath dir, std::string& relative, const HostListing** listing) {
    kept_.refresh();
    relative.assign(1, '.');  // (GCC 12 warns falsely of an overlap for = ".")
    int error = kOk;
    for (const std::string& part : dir) {
        const HostListing* names = listing_of(relative, error);
        if (names == nullptr) return error;
        const DirEntry* entry = find_entry(names->entries, part);
        if (entry == nullptr || !entry->is_directory()) return kPathNotFound;
        relative = below(relative, entry->host_name);
    }
    if (listing != nullptr) {
        *listing = listing_of(relative, error);
        if (*listing == nullptr) return error;
    }
    return kOk;
}

int HostDirectoryDisk::resolve(DirPath dir) {
    std::string relative;
    return walk(dir, relative, nullptr);
}

DosResult<std::vector<DirEntry>> HostDirectoryDisk::list(DirPath dir) {
    std::string relative;
    if (const int error = walk(dir, relative, nullptr)) return DosFailure{error};
    // Sizes and write permissions change without a notice: read now, never kept. The names
    // may be kept all the same, for the lookups that follow a search.
    HostListing listing;
    bool watched = false;
    if (const int error = read_directory(relative, Detail::full, listing, watched)) {
        return DosFailure{error == kFileNotFound ? kPathNotFound : error};
    }
    if (!watched) return std::move(listing.entries);
    std::vector<DirEntry> entries = listing.entries;
    for (DirEntry& entry : listing.entries) {
        entry.size = 0;
        entry.attrib &= static_cast<uint8_t>(~kReadOnly);
    }
    kept_.store(relative, listing);
    return entries;
}

DosResult<std::unique_ptr<DiskFile>> HostDirectoryDisk::open_file(const std::string& relative,
                                                                  Access access, bool truncate) {
    Descriptor fd;
    if (const int error = open_beneath(root_.get(), relative, flags_for(access), fd)) {
        return DosFailure{error};
    }
    if (access.write) {
        // Root may write any file: a file without its owner's write bit is read only for DOS
        // all the same. Emptied only once that is known.
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) return DosFailure{dos_error_from_errno(errno)};
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return DosFailure{kAccessDenied};
        if (truncate && ::ftruncate(fd.get(), 0) != 0) {
            return DosFailure{dos_error_from_errno(errno)};
        }
    }
    return std::make_unique<HostFile>(std::move(fd));
}

DosResult<std::unique_ptr<DiskFile>> HostDirectoryDisk::open(DirPath dir, const std::string& name,
                                                             Access access,
                                                             Disposition disposition) {
    std::string relative;
    const HostListing* listing = nullptr;
    if (const int error = walk(dir, relative, &listing)) return DosFailure{error};
    const bool create = disposition == Disposition::create_or_truncate;
    if (const DirEntry* entry = find_entry(listing->entries, name)) {
        if (entry->is_directory()) return DosFailure{kAccessDenied};
        if ((access.write || create) && read_only_) return DosFailure{kAccessDenied};
        // Truncating asks for write access to the file.
        const Access asked{access.read, access.write || create};
        return open_file(below(relative, entry->host_name), asked, create);
    }
    if (!create) return DosFailure{kFileNotFound};
    if (read_only_ || !listing->writable) return DosFailure{kAccessDenied};
    Descriptor fd;
    // O_EXCL: never through a link that the listing left out.
    if (const int error = open_beneath(root_.get(), below(relative, name),
                                       flags_for(access) | O_CREAT | O_EXCL, fd)) {
        return DosFailure{error};
    }
    kept_.add(relative, DirEntry{name, name, kArchive, 0});
    return std::make_unique<HostFile>(std::move(fd));
}

int HostDirectoryDisk::make_directory(DirPath dir, const std::string& name) {
    std::string relative;
    const HostListing* listing = nullptr;
    if (const int error = walk(dir, relative, &listing)) return error;
    if (find_entry(listing->entries, name) != nullptr) return kAccessDenied;
    if (read_only_ || !listing->writable) return kAccessDenied;
    Descriptor parent;
    if (const int error = open_beneath(root_.get(), relative, O_PATH | O_DIRECTORY, parent)) {
        return error == kFileNotFound ? kPathNotFound : error;
    }
    // One name in a directory held open: nothing on the way can be swapped any more.
    if (::mkdirat(parent.get(), name.c_str(), 0777) != 0) return dos_error_from_errno(errno);
    kept_.add(relative, DirEntry{name, name, kDirectory, 0});
    return kOk;
}

std::optional<fs::path> HostDirectoryDisk::host_path(DirPath dir, const std::string& name) {
    std::string relative;
    const HostListing* listing = nullptr;
    if (walk(dir, relative, name.empty() ? nullptr : &listing) != kOk) return std::nullopt;
    fs::path path = relative == "." ? root_path_ : root_path_ / relative;
    if (name.empty()) return path;
    const DirEntry* entry = find_entry(listing->entries, name);
    if (entry == nullptr) return std::nullopt;
    return path / entry->host_name;
}

}  // namespace pc::dos
