#include "dos/host_directory_disk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/confine.h"
#include "dos/dos.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

// Access with neither read nor write falls through to O_RDONLY.
int flags_for(Access access) {
    return access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
}

int open_host(const fs::path& path, int flags, std::unique_ptr<DiskFile>& out) {
    HostFile file;
    if (int error = HostFile::open(path, flags, file)) return error;
    out = std::make_unique<HostFile>(std::move(file));
    return kOk;
}

// `path` below `root`, as a path relative to it; empty when it does not lie there by name.
std::string_view relative_name(std::string_view root, std::string_view path) {
    if (!path.starts_with(root)) return {};
    path.remove_prefix(root.size());
    if (!root.ends_with('/')) {
        if (!path.starts_with('/')) return {};
        path.remove_prefix(1);
    }
    return path;
}

}  // namespace

HostDirectoryDisk::HostDirectoryDisk(fs::path canonical_root)
    : root_(std::move(canonical_root)),
      // Without it, open_inside checks each path itself.
      root_handle_(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      closes_(std::make_shared<CloseQueue>()),
      listings_(root_.native()) {}

std::optional<std::vector<DirEntry>> HostDirectoryDisk::list(const std::string& dir) const {
    // A search reads every entry anyway, so its listing also serves the walks that follow.
    // Watched before it is read: a change while it is read drops it again.
    const bool watched = !listings_.find(dir) && listings_.watch(dir);
    DirectoryListing listing = read_directory(root_, dir, true);  // unreadable: empty
    if (may_keep(dir, watched, listing)) {
        // Only names and kinds are kept: a file's size and mode change without a notice.
        auto names = std::make_shared<std::vector<DirEntry>>(listing.entries);
        for (DirEntry& entry : *names) {
            entry.attrib &= static_cast<uint8_t>(~kReadOnly);
            entry.size = 0;
            entry.detailed = false;
        }
        listings_.store(dir, std::move(names));
    }
    return std::move(listing.entries);
}

bool HostDirectoryDisk::may_keep(const std::string& dir, bool watched,
                                 const DirectoryListing& listing) const {
    if (!watched) return false;
    if (listing.complete && !listing.has_links) return true;
    listings_.forget(dir);  // what its links lead to may change unseen, or it was not read whole
    return false;
}

void HostDirectoryDisk::refresh_listings() const {
    listings_.refresh();
}

EntryList HostDirectoryDisk::list_names(const std::string& dir) const {
    if (auto kept = listings_.find(dir)) return kept;
    // Watched before it is read: a change while it is read drops it again.
    const bool watched = listings_.watch(dir);
    DirectoryListing listing = read_directory(root_, dir, false);
    auto entries = std::make_shared<std::vector<DirEntry>>(std::move(listing.entries));
    if (may_keep(dir, watched, listing)) listings_.store(dir, entries);
    return entries;
}

std::optional<DirEntry> HostDirectoryDisk::detail(const std::string& dir,
                                                  const DirEntry& entry) const {
    return detail_entry(root_, dir, entry);
}

const std::string* HostDirectoryDisk::walked(std::span<const std::string> parts) const {
    const Walk& last = last_walk_;
    if (last.kept_as == 0 || !std::ranges::equal(parts, last.parts)) return nullptr;
    return listings_.kept_as(last.path) == last.kept_as ? &last.path : nullptr;
}

void HostDirectoryDisk::remember_walk(std::span<const std::string> parts,
                                      const std::string& path) const {
    const uint64_t kept_as = listings_.kept_as(path);
    if (kept_as == 0) return;
    last_walk_.parts.assign(parts.begin(), parts.end());
    last_walk_.path = path;
    last_walk_.kept_as = kept_as;
}

int HostDirectoryDisk::open_beneath(const std::string& path, int flags, Descriptor& out) const {
    // One call in which the kernel keeps every step of the lookup, links too, below the root,
    // however the host changed since the listing.
    if (!root_handle_.valid()) return kNoFastPath;
    if (path == root_.native() && (flags & O_PATH) != 0) {
        out = Descriptor(::fcntl(root_handle_.get(), F_DUPFD_CLOEXEC, 0));
        return out.valid() ? kOk : dos_error_from_errno(errno);
    }
    // A tail of `path`, so it ends where `path` does: with its terminating zero.
    const std::string_view relative = relative_name(root_.native(), path);
    if (relative.empty()) return kNoFastPath;
    return open_below(root_handle_.get(), relative.data(), flags, out);
}

int HostDirectoryDisk::open_below(int at, const char* relative, int flags, Descriptor& out) const {
    open_how how{};
    // openat2 refuses flags that do not apply, as O_NOCTTY to an O_PATH lookup.
    const int extra = (flags & O_PATH) != 0 ? O_CLOEXEC : O_CLOEXEC | O_NOCTTY;
    how.flags = static_cast<uint64_t>(flags | extra);
    how.mode = (flags & O_CREAT) != 0 ? 0666 : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, at, relative, &how, sizeof how);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && closes_->queued() > 0) {
        closes_->flush();  // descriptors that wait to be closed are spent
        fd = ::syscall(SYS_openat2, at, relative, &how, sizeof how);
    }
    if (fd >= 0) {
        out = Descriptor(static_cast<int>(fd));
        return kOk;
    }
    // No such call here, a link that names its target by an absolute path (which may still
    // lead inside), or one that leads above `at`: the caller checks the slower way.
    if (errno == ENOSYS || errno == EPERM || errno == EXDEV) return kNoFastPath;
    return dos_error_from_errno(errno);
}

int HostDirectoryDisk::open_inside(const std::string& path, int flags,
                                   std::unique_ptr<DiskFile>& out) {
    Descriptor fd;
    const int error = open_beneath(path, flags, fd);
    if (error == kOk) {
        out = std::make_unique<HostFile>(std::move(fd), closes_);
        return kOk;
    }
    if (error != kNoFastPath) return error;
    const fs::path host(path);
    if (!confined(root_, (flags & O_CREAT) != 0 ? host.parent_path() : host)) return kFileNotFound;
    return open_host(host, flags, out);
}

int HostDirectoryDisk::directory_handle(const std::string& dir) {
    const uint64_t kept_as = listings_.kept_as(dir);
    if (kept_as == 0) return -1;  // changes to what `dir` names might go unseen
    // The number is never given to another directory: no need to compare paths.
    if (held_.kept_as == kept_as) return held_.fd.get();
    Descriptor fd;
    if (open_beneath(dir, O_PATH | O_DIRECTORY, fd) != kOk) return -1;
    held_ = {kept_as, std::move(fd)};
    return held_.fd.get();
}

int HostDirectoryDisk::open_in(const std::string& dir, const std::string& name, int flags,
                               std::unique_ptr<DiskFile>& out) {
    if (const int at = directory_handle(dir); at >= 0) {
        Descriptor fd;
        const int error = open_below(at, name.c_str(), flags, fd);
        if (error == kOk) {
            out = std::make_unique<HostFile>(std::move(fd), closes_);
            return kOk;
        }
        if (error != kNoFastPath) return error;
    }
    return open_inside(join_path(dir, name), flags, out);
}

int HostDirectoryDisk::open(const std::string& dir, const DirEntry& entry, Access access,
                            bool truncate, std::unique_ptr<DiskFile>& out) {
    return open_in(dir, entry.host_name, flags_for(access) | (truncate ? O_TRUNC : 0), out);
}

bool HostDirectoryDisk::writable_directory(const std::string& dir) {
    if (auto known = listings_.writable(dir)) return *known;
    const bool writable = host_writable(dir);
    listings_.set_writable(dir, writable);
    return writable;
}

void HostDirectoryDisk::made(const std::string& dir, const std::string& name, uint8_t attrib) {
    listings_.add(dir, DirEntry{name, name, attrib, 0, false});
}

int HostDirectoryDisk::create(const std::string& dir, const std::string& name, Access access,
                              std::unique_ptr<DiskFile>& out) {
    if (!writable_directory(dir)) return kAccessDenied;
    // O_EXCL: never through a link that the listing left out.
    const int error = open_in(dir, name, flags_for(access) | O_CREAT | O_EXCL, out);
    if (error == kOk) made(dir, name, kArchive);
    return error;
}

int HostDirectoryDisk::make_directory(const std::string& dir, const std::string& name) {
    if (!writable_directory(dir)) return kAccessDenied;
    Descriptor parent;
    int at = directory_handle(dir);
    int error = kOk;
    if (at < 0) {
        error = open_beneath(dir, O_PATH | O_DIRECTORY, parent);
        at = parent.get();
    }
    if (error == kOk) {
        if (::mkdirat(at, name.c_str(), 0777) != 0) return dos_error_from_errno(errno);
    } else if (error == kNoFastPath) {
        if (!confined(root_, dir)) return kPathNotFound;
        std::error_code ec;
        if (!fs::create_directory(join_path(dir, name), ec)) {
            return ec ? dos_error_from_errno(ec.value()) : kAccessDenied;
        }
    } else {
        return error;
    }
    made(dir, name, kDirectory);
    return kOk;
}

}  // namespace pc::dos
