/*
 * Shows a directory of the host as a DOS disk. A DOS path is walked name by name from the root,
 * each name looked up in a directory listing that gives its host name, and the result is opened
 * beneath the root's descriptor. Listings are kept and used again while the directory's stamp
 * matches; one that is not settled may miss a recent change, so doubtful lookups read the
 * directory anew. Errors are DOS error codes, with kOk for success.
 */
#include "hostdisk/host_directory_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/code_page.h"
#include "dos/dos.h"
#include "hostdisk/host_file.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

// Access that asks for neither reading nor writing opens for reading.
int flags_for(Access access) {
    return access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
}

}  // namespace

// Two paths are kept: mount_path as an absolute path with its links left in, for opening the root
// again later, and root_path with its links resolved, for the paths that host_path gives out. The
// absolute form matters because the current directory may have changed by then.
std::variant<std::unique_ptr<HostDirectoryDisk>, std::string> HostDirectoryDisk::at(
    const fs::path& path, bool read_only, KeptListings kept) {
    Descriptor root(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return path.string() + ": " + host_error_text(errno);
    std::error_code ec;
    fs::path root_path = fs::canonical(path, ec);
    if (ec) return path.string() + ": " + host_error_text(ec.value());
    fs::path mount_path = fs::absolute(path, ec);
    if (ec) mount_path = root_path;
    return std::unique_ptr<HostDirectoryDisk>(new HostDirectoryDisk(
        std::move(root), std::move(mount_path), std::move(root_path), read_only, kept));
}

HostDirectoryDisk::HostDirectoryDisk(Descriptor root, fs::path mount_path, fs::path root_path,
                                     bool read_only, KeptListings kept)
    : root_(std::move(root)),
      mount_path_(std::move(mount_path)),
      root_path_(std::move(root_path)),
      read_only_(read_only),
      kept_(kept) {
    // Device and inode together identify the directory, so that root() can tell after a release
    // whether the same one is still at that place.
    struct stat st {};
    if (::fstat(root_.get(), &st) == 0) {
        root_device_ = st.st_dev;
        root_inode_ = st.st_ino;
    }
}

// Kept listings and names stay: root() opens the directory again when it is next needed, and drops
// them only if it finds another one there.
void HostDirectoryDisk::release_host() {
    root_.reset();
}

// The descriptor given out still belongs to root_: callers use it and do not close it. A mount
// point that has gone is reported as a drive that is not ready, not as a missing file.
int HostDirectoryDisk::root(int& fd) {
    if (!root_.valid()) {
        Descriptor opened(::open(mount_path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!opened.valid()) {
            const int error = dos_error_from_errno(errno);
            return error == kFileNotFound || error == kPathNotFound ? kNotReady : error;
        }
        struct stat st {};
        if (::fstat(opened.get(), &st) != 0) return dos_error_from_errno(errno);
        if (st.st_dev != root_device_ || st.st_ino != root_inode_) {
            // Another directory at the same place: another disk, with names of its own.
            kept_.clear();
            names_.clear();
            root_device_ = st.st_dev;
            root_inode_ = st.st_ino;
        }
        root_ = std::move(opened);
    }
    fd = root_.get();
    return kOk;
}

int HostDirectoryDisk::stamp_of(const std::string& relative, DirectoryStamp& out) {
    int at = -1;
    if (const int error = root(at)) return error;
    struct stat st {};
    // The last step is not followed: a link put in a directory's place has a stamp of its own.
    // (Nothing is read through the path; it is opened below the root when it is read.)
    const bool top = relative == ".";
    // An empty path with AT_EMPTY_PATH asks about the root's descriptor itself. Elsewhere the path
    // is taken from that descriptor.
    if (::fstatat(at, top ? "" : relative.c_str(), &st,
                  top ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW) != 0) {
        // `relative` names a directory here, so when it is missing DOS is to hear of a missing
        // path and not of a missing file.
        const int error = dos_error_from_errno(errno);
        return error == kFileNotFound ? kPathNotFound : error;
    }
    out = DirectoryStamp::of(st);
    return kOk;
}

// The stamp is taken from the opened directory and not from its path, so stamp and names belong to
// the same directory even if the path is changed meanwhile.
int HostDirectoryDisk::read_directory(const std::string& relative, Detail detail,
                                      HostListing& listing, DirectoryStamp& stamp,
                                      bool& is_settled) {
    int at = -1;
    if (const int error = root(at)) return error;
    // The clock before the stamp: a change after it gets a time of this tick or later.
    const timespec now = timestamp_clock();
    Descriptor dir;
    if (const int error = open_beneath(at, relative, O_RDONLY | O_DIRECTORY, dir)) return error;
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0) return dos_error_from_errno(errno);
    stamp = DirectoryStamp::of(st);
    is_settled = settled(stamp, now);
    HostVolume volume;
    if (const int error = volume_of(dir.get(), volume)) return error;
    // The same record of names is handed to each reading of this directory, and is made empty at
    // the first. open_once and make_directory add to it.
    return read_host_listing(at, relative, std::move(dir), volume, detail, names_[relative],
                             listing);
}

// When kept_ does not take the listing, read_now_ holds it so that the caller still gets a
// pointer. There is one such place: the next listing turned away overwrites it, so a pointer from
// here must not be used after another listing is read.
const KeptListing* HostDirectoryDisk::keep(const std::string& relative, HostListing& listing,
                                           const DirectoryStamp& stamp, bool is_settled) {
    if (const KeptListing* kept = kept_.store(relative, listing, stamp, is_settled)) return kept;
    read_now_ = KeptListing{std::move(listing), stamp, is_settled};
    return &read_now_;
}

int HostDirectoryDisk::listing_of(const std::string& relative, const KeptListing*& out) {
    DirectoryStamp now;
    if (const int error = stamp_of(relative, now)) return error;
    // A link is let through, as it may lead to a directory; opening it beneath the root decides.
    // Something else put in the directory's place ends the path.
    if (!S_ISDIR(now.mode) && !S_ISLNK(now.mode)) return kPathNotFound;
    if (const KeptListing* kept = kept_.find(relative, now)) {
        out = kept;
        return kOk;
    }
    HostListing listing;
    DirectoryStamp stamp;
    bool is_settled = false;
    if (const int error = read_directory(relative, Detail::names, listing, stamp, is_settled)) {
        return error;
    }
    out = keep(relative, listing, stamp, is_settled);
    return kOk;
}

// Looks a name up and reads the directory again only where an unsettled listing could mislead.
// absence_checked says that the caller's next step will itself fail if the name exists after all,
// so a missing entry need not be confirmed. For GAME.EXE, a host file GAME.EXE is taken as found,
// while game.exe causes a new reading.
int HostDirectoryDisk::entry_of(const std::string& relative, const KeptListing*& listing,
                                const std::string& name, bool absence_checked,
                                const DirEntry*& entry) {
    entry = find_entry(listing->listing.entries, name);
    if (listing->settled) return kOk;
    if (entry != nullptr ? entry->host_name == utf8_from_cp437(name) : absence_checked) return kOk;
    // An alias, another case, or nothing: the names around may have changed unseen.
    HostListing fresh;
    DirectoryStamp stamp;
    bool is_settled = false;
    if (const int error = read_directory(relative, Detail::names, fresh, stamp, is_settled)) {
        return error == kFileNotFound ? kPathNotFound : error;
    }
    // Both of the caller's pointers are replaced together: the old entry lay in the old listing,
    // which may be gone now.
    listing = keep(relative, fresh, stamp, is_settled);
    entry = find_entry(listing->listing.entries, name);
    return kOk;
}

// Follows `dir` from the root and leaves the host's path in `relative`, "." for the root itself.
// The last directory's listing is read only if `listing` is given: for A\B without it, the
// listings of the root and of A are enough.
int HostDirectoryDisk::walk(DirPath dir, std::string& relative, const KeptListing** listing) {
    relative.assign(1, '.');  // (GCC 12 warns falsely of an overlap for = ".")
    const KeptListing* names = nullptr;
    if (const int error = listing_of(relative, names)) return error;
    for (size_t i = 0; i < dir.size(); ++i) {
        const DirEntry* entry = nullptr;
        if (const int error = entry_of(relative, names, dir[i], false, entry)) return error;
        if (entry == nullptr || !entry->is_directory()) return kPathNotFound;
        // The host's spelling is copied before the next listing is read, as that may overwrite the
        // one `entry` points into.
        relative = below(relative, entry->host_name);
        if (i + 1 == dir.size() && listing == nullptr) break;
        if (const int error = listing_of(relative, names)) {
            return error == kFileNotFound ? kPathNotFound : error;
        }
    }
    if (listing != nullptr) *listing = names;
    return kOk;
}

// The last directory is confirmed by its entry in the listing above it, without being read itself.
int HostDirectoryDisk::resolve(DirPath dir) {
    std::string relative;
    return walk(dir, relative, nullptr);
}

DosResult<std::vector<DirEntry>> HostDirectoryDisk::list(DirPath dir) {
    std::string relative;
    if (const int error = walk(dir, relative, nullptr)) return DosFailure{error};
    // Sizes and write permissions change without touching the directory: read now, never
    // kept. The names are kept all the same, for the lookups that follow a search.
    HostListing listing;
    DirectoryStamp stamp;
    bool is_settled = false;
    if (const int error = read_directory(relative, Detail::full, listing, stamp, is_settled)) {
        return DosFailure{error == kFileNotFound ? kPathNotFound : error};
    }
    // The caller gets this copy with its sizes and write permissions; the listing has them blanked
    // below before it is kept, so a later lookup cannot take an old size for the present one.
    std::vector<DirEntry> entries = listing.entries;
    for (DirEntry& entry : listing.entries) {
        entry.size = 0;
        entry.attrib &= static_cast<uint8_t>(~kReadOnly);
    }
    kept_.store(relative, listing, stamp, is_settled);
    return entries;
}

DosResult<std::unique_ptr<DiskFile>> HostDirectoryDisk::open_file(const std::string& relative,
                                                                  Access access, bool truncate) {
    int at = -1;
    if (const int error = root(at)) return DosFailure{error};
    Descriptor fd;
    if (const int error = open_beneath(at, relative, flags_for(access), fd)) {
        // A link that the listing shows but that leads out of the mount or nowhere: there, and
        // not to be opened.
        struct stat link {};
        if (error == kFileNotFound &&
            ::fstatat(at, relative.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode)) {
            return DosFailure{kAccessDenied};
        }
        return DosFailure{error};
    }
    // O_TRUNC at the opening would empty the file before its permissions were known, so truncation
    // is a step of its own. A file of mode 0444 is refused here with its contents untouched.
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

// At most two attempts: the second one's result stands even if the directory has changed again.
DosResult<std::unique_ptr<DiskFile>> HostDirectoryDisk::open(DirPath dir, const std::string& name,
                                                             Access access,
                                                             Disposition disposition) {
    bool listing_was_wrong = false;
    auto opened = open_once(dir, name, access, disposition, listing_was_wrong);
    if (!listing_was_wrong) return opened;
    // Another made or took away that name after the listing was read: once more, read anew.
    return open_once(dir, name, access, disposition, listing_was_wrong);
}

// listing_was_wrong is set only when the host contradicts a listing that was not settled; that
// listing is then forgotten, so the next attempt reads the directory anew. With a settled listing
// the error is final.
DosResult<std::unique_ptr<DiskFile>> HostDirectoryDisk::open_once(DirPath dir,
                                                                  const std::string& name,
                                                                  Access access,
                                                                  Disposition disposition,
                                                                  bool& listing_was_wrong) {
    listing_was_wrong = false;
    std::string relative;
    const KeptListing* listing = nullptr;
    if (const int error = walk(dir, relative, &listing)) return DosFailure{error};
    const bool create = disposition == Disposition::create_or_truncate;
    // Passed on as absence_checked: if the file can be made, O_EXCL will find a name that the
    // listing missed. If it cannot, the lookup has to make sure of the absence itself, as the
    // choice of error depends on it.
    const bool may_make = create && !read_only_ && listing->listing.writable;
    const DirEntry* entry = nullptr;
    if (const int error = entry_of(relative, listing, name, may_make, entry)) {
        return DosFailure{error};
    }
    const bool was_settled = listing->settled;
    if (entry != nullptr) {
        if (entry->is_directory()) return DosFailure{kAccessDenied};
        // create_or_truncate empties a file that exists, so a read-only disk refuses it even when
        // only reading was asked for.
        if ((access.write || create) && read_only_) return DosFailure{kAccessDenied};
        // Truncating asks for write access to the file.
        const Access asked{access.read, access.write || create};
        auto file = open_file(below(relative, entry->host_name), asked, create);
        if (!file && file.error() == kFileNotFound && !was_settled) {
            kept_.forget(relative);
            listing_was_wrong = true;
        }
        return file;
    }
    if (!create) return DosFailure{kFileNotFound};
    if (!may_make) return DosFailure{kAccessDenied};
    int at = -1;
    if (const int error = root(at)) return DosFailure{error};
    Descriptor fd;
    const std::string host_name = utf8_from_cp437(name);
    // O_EXCL: never through a link, nor over a file that the listing does not hold yet.
    if (const int error = open_beneath(at, below(relative, host_name),
                                       flags_for(access) | O_CREAT | O_EXCL, fd)) {
        // Access denied may mean that the name is there already, which an unsettled listing could
        // have missed.
        if (error == kAccessDenied && !was_settled) {
            kept_.forget(relative);
            listing_was_wrong = true;
        }
        return DosFailure{error};
    }
    names_[relative].claim(host_name, name);
    // Making the file changed the directory, so the kept listing's stamp no longer fits. Adding
    // the entry under the new stamp saves a full reading; without a stamp the listing has to go.
    DirectoryStamp after;
    if (stamp_of(relative, after) == kOk) {
        kept_.add(relative, DirEntry{name, host_name, kArchive, 0}, after);
    } else {
        kept_.forget(relative);
    }
    return std::make_unique<HostFile>(std::move(fd));
}

int HostDirectoryDisk::make_directory(DirPath dir, const std::string& name) {
    std::string relative;
    const KeptListing* listing = nullptr;
    if (const int error = walk(dir, relative, &listing)) return error;
    // Whatever already has the name, file or directory, refuses the new one, and that is decided
    // before the disk's write protection is looked at.
    const DirEntry* entry = nullptr;
    // mkdirat refuses a name that is there already.
    if (const int error = entry_of(relative, listing, name, true, entry)) return error;
    if (entry != nullptr) return kAccessDenied;
    if (read_only_ || !listing->listing.writable) return kAccessDenied;
    int at = -1;
    if (const int error = root(at)) return error;
    Descriptor parent;
    if (const int error = open_beneath(at, relative, O_PATH | O_DIRECTORY, parent)) {
        return error == kFileNotFound ? kPathNotFound : error;
    }
    // One name in a directory held open: nothing on the way can be swapped any more.
    const std::string host_name = utf8_from_cp437(name);
    // The host's umask takes its bits from 0777.
    if (::mkdirat(parent.get(), host_name.c_str(), 0777) != 0) return dos_error_from_errno(errno);
    names_[relative].claim(host_name, name);
    struct stat st {};
    if (::fstat(parent.get(), &st) == 0) {
        kept_.add(relative, DirEntry{name, host_name, kDirectory, 0}, DirectoryStamp::of(st));
    } else {
        kept_.forget(relative);
    }
    return kOk;
}

// With an empty name the answer is the directory itself, and its own listing is not asked for.
std::optional<fs::path> HostDirectoryDisk::host_path(DirPath dir, const std::string& name) {
    std::string relative;
    const KeptListing* listing = nullptr;
    if (walk(dir, relative, name.empty() ? nullptr : &listing) != kOk) return std::nullopt;
    fs::path path = relative == "." ? root_path_ : root_path_ / relative;
    if (name.empty()) return path;
    const DirEntry* entry = nullptr;
    if (entry_of(relative, listing, name, false, entry) != kOk || entry == nullptr) {
        return std::nullopt;
    }
    // Never a place out of the mount, where a link listed may lead.
    int at = -1;
    // Opened only to see that the entry can be reached beneath the root; the descriptor closes on
    // return. The path given back names the entry, not the place a link leads to.
    Descriptor found;
    if (root(at) != kOk ||
        open_beneath(at, below(relative, entry->host_name), O_PATH, found) != kOk) {
        return std::nullopt;
    }
    return path / entry->host_name;
}

}  // namespace pc::dos
