#include "dos/host_directory_disk.h"

#include <fcntl.h>

#include "dos/confine.h"
#include "dos/dos.h"
#include "dos/host_file.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

int flags_for(Access access) {
    return access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
}

int open_host(const fs::path& path, int flags, std::unique_ptr<DiskFile>& out) {
    HostFile file;
    if (int error = HostFile::open(path, flags, file)) return error;
    out = std::make_unique<HostFile>(std::move(file));
    return kOk;
}

}  // namespace

std::optional<std::vector<DirEntry>> HostDirectoryDisk::list(const fs::path& dir) const {
    return list_directory(root_, dir);  // an unreadable directory lists as empty
}

std::optional<std::vector<DirEntry>> HostDirectoryDisk::list_names(const fs::path& dir) const {
    return list_directory_names(root_, dir);
}

std::optional<DirEntry> HostDirectoryDisk::detail(const fs::path& dir,
                                                  const DirEntry& entry) const {
    return detail_entry(root_, dir, entry);
}

int HostDirectoryDisk::open(const fs::path& dir, const DirEntry& entry, Access access,
                            bool truncate, std::unique_ptr<DiskFile>& out) {
    const fs::path host = dir / entry.host_name;
    // The listing checked this; the host may have changed since.
    if (!confined(root_, host)) return kFileNotFound;
    return open_host(host, flags_for(access) | (truncate ? O_TRUNC : 0), out);
}

int HostDirectoryDisk::create(const fs::path& dir, const std::string& name, Access access,
                              std::unique_ptr<DiskFile>& out) {
    if (!host_writable(dir)) return kAccessDenied;
    // Never through a link that the listing left out.
    return open_host(dir / name, flags_for(access) | O_CREAT | O_EXCL, out);
}

int HostDirectoryDisk::make_directory(const fs::path& dir, const std::string& name) {
    if (!host_writable(dir)) return kAccessDenied;
    std::error_code ec;
    if (!fs::create_directory(dir / name, ec)) {
        return ec ? dos_error_from_errno(ec.value()) : kAccessDenied;
    }
    return kOk;
}

}  // namespace pc::dos
