#include "hostdisk/host_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>

#include "dos/dos.h"
#include "dos/names.h"
#include "hostdisk/host_file.h"

namespace pc::dos {

namespace {

// faccessat2: the flags that plain faccessat leaves to the C library's guesswork.
bool may_write(int at, const char* name, int flags) {
    return ::syscall(SYS_faccessat2, at, name, W_OK, AT_EACCESS | flags) == 0;
}

// Whether the file or directory with status `st` may be written: `at` and `name` find it as
// for faccessat2 (`flags` AT_EMPTY_PATH or AT_SYMLINK_NOFOLLOW). For its owner and for root
// (who passes every permission check) the owner's write bit and the mount decide; anyone else
// asks the kernel.
bool writable(int at, const char* name, int flags, const struct stat& st, bool read_only_mount) {
    if ((st.st_mode & S_IWUSR) == 0 || read_only_mount) return false;
    static const uid_t me = ::geteuid();  // a system call each time otherwise
    if (me == 0 || me == st.st_uid) return true;
    return may_write(at, name, flags);
}

struct HostEntry {
    std::string host_name;
    uint8_t attrib = 0;
    uint32_t size = 0;
};

uint8_t kind_of(mode_t mode) {
    return S_ISDIR(mode) ? kDirectory : S_ISREG(mode) ? kArchive : 0;
}

uint32_t size_of(const struct stat& st) {
    constexpr auto kMax = std::numeric_limits<uint32_t>::max();
    return st.st_size < 0 ? 0
                          : static_cast<uint32_t>(
                                std::min<uintmax_t>(static_cast<uintmax_t>(st.st_size), kMax));
}

// Short names for the host entries from the directory's table, then all sorted by short name.
std::vector<DirEntry> name_entries(std::vector<HostEntry> host, DirectoryNames& table) {
    std::sort(host.begin(), host.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.host_name < b.host_name; });
    std::vector<std::string> host_names;
    host_names.reserve(host.size());
    for (const HostEntry& entry : host) host_names.push_back(entry.host_name);
    std::vector<std::string> short_names = table.assign(host_names);

    std::vector<DirEntry> entries;
    entries.reserve(host.size());
    for (size_t i = 0; i < host.size(); ++i) {
        entries.push_back({std::move(short_names[i]), std::move(host[i].host_name), host[i].attrib,
                           host[i].size});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

// What each entry of a listing is read against.
struct ListingContext {
    int root;
    const std::string& relative;
    int dir;  // the directory listed, open
    Detail detail;
    bool read_only_mount;
};

// Adds the entry `c_name` of dirent type `d_type` to `host`, unless it is left out; sets
// `has_links` for a link. kOk, or the DOS error that ends the listing.
int add_host_entry(const ListingContext& at, const char* c_name, unsigned char d_type,
                   std::vector<HostEntry>& host, bool& has_links) {
    const std::string_view name = c_name;
    if (name == "." || name == "..") return kOk;
    HostEntry entry;
    entry.host_name = std::string(name);
    unsigned char type = d_type;
    struct stat st {};
    bool have_status = false;
    if (type == DT_UNKNOWN || (at.detail == Detail::full && type == DT_REG)) {
        // A file system that keeps no types in its directories, or a size wanted.
        if (::fstatat(at.dir, c_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return kOk;  // gone since it was listed
            return dos_error_from_errno(errno);
        }
        have_status = true;
        type = S_ISLNK(st.st_mode)   ? DT_LNK
               : S_ISDIR(st.st_mode) ? DT_DIR
               : S_ISREG(st.st_mode) ? DT_REG
                                     : DT_UNKNOWN;
    }
    if (type == DT_LNK) {
        // Followed from the root, never out of it: where it leads now is what counts.
        has_links = true;
        Descriptor target;
        const int error = open_beneath(at.root, below(at.relative, name), O_PATH, target);
        if (error == kTooManyOpenFiles || error == kInsufficientMemory) return error;
        if (error != kOk || ::fstat(target.get(), &st) != 0) {
            // It leads out of the root, or nowhere: listed all the same, as a file that does not
            // open, so that nothing on the disk is left out in silence. (As a directory, a search
            // of it would fail, which a tree copy cannot tell from an empty one.)
            entry.attrib = kArchive;
        } else {
            entry.attrib = kind_of(st.st_mode);
        }
        if (entry.attrib == kArchive && error == kOk) {
            entry.size = size_of(st);
            if (at.detail == Detail::full &&
                !writable(target.get(), "", AT_EMPTY_PATH, st, at.read_only_mount)) {
                entry.attrib |= kReadOnly;
            }
        }
    } else if (type == DT_DIR) {
        entry.attrib = kDirectory;
    } else if (type == DT_REG) {
        entry.attrib = kArchive;
        if (have_status) {
            entry.size = size_of(st);
            if (at.detail == Detail::full &&
                !writable(at.dir, c_name, AT_SYMLINK_NOFOLLOW, st, at.read_only_mount)) {
                entry.attrib |= kReadOnly;
            }
        }
    }
    if (entry.attrib == 0) return kOk;  // devices, pipes, sockets
    if (at.detail == Detail::names) entry.size = 0;
    if (entry.host_name.starts_with('.')) entry.attrib |= kHidden;
    host.push_back(std::move(entry));
    return kOk;
}

}  // namespace

std::string below(const std::string& dir, std::string_view name) {
    if (dir == ".") return std::string(name);
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    path = dir;
    path += '/';
    path += name;
    return path;
}

int volume_of(int fd, HostVolume& out) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return dos_error_from_errno(errno);
    out.type = static_cast<unsigned long>(fs.f_type);
    out.read_only = (static_cast<unsigned long>(fs.f_flags) & ST_RDONLY) != 0;
    return kOk;
}

int read_host_listing(int root, const std::string& relative, Descriptor dir,
                      const HostVolume& volume, Detail detail, DirectoryNames& names,
                      HostListing& out) {
    out = HostListing{};
    struct stat dir_status {};
    if (::fstat(dir.get(), &dir_status) != 0) return dos_error_from_errno(errno);
    const bool read_only_mount = volume.read_only;
    out.writable = writable(dir.get(), "", AT_EMPTY_PATH, dir_status, read_only_mount);

    const int fd = dir.get();
    // Read whole with getdents64: a directory stream would check the descriptor with two more
    // system calls first.
    alignas(dirent64) std::array<char, 32768> buffer;
    const ListingContext context{root, relative, fd, detail, read_only_mount};
    std::vector<HostEntry> host;
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return dos_error_from_errno(errno);
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            dirent64 d_header;
            std::memcpy(&d_header, buffer.data() + at, offsetof(dirent64, d_name));
            const char* const d_name = buffer.data() + at + offsetof(dirent64, d_name);
            at += d_header.d_reclen;
            if (const int error =
                    add_host_entry(context, d_name, d_header.d_type, host, out.has_links)) {
                return error;
            }
        }
    }
    if (const int error = dir.close()) return dos_error_from_errno(error);
    out.entries = name_entries(std::move(host), names);
    return kOk;
}

}  // namespace pc::dos
