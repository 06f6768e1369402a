#include "dos/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include "dos/confine.h"
#include "dos/dos.h"
#include "dos/names.h"

namespace pc::dos {

namespace fs = std::filesystem;

bool DirEntry::is_directory() const {
    return (attrib & kDirectory) != 0;
}

bool host_writable(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return false;
    // Root passes access() for every file, so the owner's write bit decides as well.
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) return false;
    return ::access(path.c_str(), W_OK) == 0;
}

namespace {

struct HostEntry {
    std::string host_name;
    uint8_t attrib = 0;
    uint32_t size = 0;
};

bool read_only_mount(const fs::path& dir) {
    struct statvfs vfs {};
    return ::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

// Whether the file with status `st` (`name` under `at`, as for fstatat) may be written. For its
// owner and for root (who passes every permission check) the owner's write bit and the mount
// decide; anyone else asks the kernel. Listings look at every entry, so this spares a system
// call for each.
bool writable_file(int at, const char* name, const struct stat& st, bool on_read_only_mount) {
    if ((st.st_mode & S_IWUSR) == 0 || on_read_only_mount) return false;
    static const uid_t me = ::geteuid();  // a system call each time otherwise
    if (me == 0 || me == st.st_uid) return true;
    return ::faccessat(at, name, W_OK, AT_EACCESS) == 0;
}

// One lstat for the entry `entry` of `dir`, found as `name` under `at` (as for fstatat), and
// one stat for a link: `on_read_only_mount` tells about the mount of `dir`. Looking the name up
// in its open directory spares the kernel the walk from the top.
std::optional<HostEntry> inspect(const fs::path& root, const fs::path& dir, std::string_view entry,
                                 int at, const char* name, bool on_read_only_mount) {
    struct stat st {};
    if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    std::string real;  // what a link leads to
    if (S_ISLNK(st.st_mode)) {
        auto target = confined(root, dir / entry);
        if (!target) return std::nullopt;
        real = target->string();
        if (::stat(real.c_str(), &st) != 0) return std::nullopt;
        on_read_only_mount = read_only_mount(target->parent_path());  // it may lead to another
        at = AT_FDCWD;
        name = real.c_str();
    }

    HostEntry out;
    out.host_name = std::string(entry);
    if (S_ISDIR(st.st_mode)) {
        out.attrib = kDirectory;
    } else if (S_ISREG(st.st_mode)) {
        out.attrib = kArchive;
        constexpr auto kMax = std::numeric_limits<uint32_t>::max();
        out.size = st.st_size < 0 ? 0
                                  : static_cast<uint32_t>(std::min<uintmax_t>(
                                        static_cast<uintmax_t>(st.st_size), kMax));
        if (!writable_file(at, name, st, on_read_only_mount)) out.attrib |= kReadOnly;
    } else {
        return std::nullopt;  // devices, pipes, sockets
    }
    if (out.host_name.starts_with('.')) out.attrib |= kHidden;
    return out;
}

// Short names for the host entries, then all sorted by short name.
std::vector<DirEntry> name_entries(std::vector<HostEntry> host, bool detailed) {
    std::sort(host.begin(), host.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.host_name < b.host_name; });

    std::vector<std::string> host_names;
    host_names.reserve(host.size());
    for (const HostEntry& entry : host) host_names.push_back(entry.host_name);
    std::vector<std::string> short_names = assign_short_names(host_names);

    std::vector<DirEntry> entries;
    entries.reserve(host.size());
    for (size_t i = 0; i < host.size(); ++i) {
        entries.push_back({std::move(short_names[i]), std::move(host[i].host_name), host[i].attrib,
                           host[i].size, detailed});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

struct CloseDirectory {
    void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

DirectoryListing read_directory(const fs::path& root, const fs::path& dir, bool detailed) {
    DirectoryListing out;
    std::vector<HostEntry> host;
    const std::unique_ptr<DIR, CloseDirectory> stream(::opendir(dir.c_str()));
    if (!stream) return out;  // an unreadable directory lists as empty
    const int fd = ::dirfd(stream.get());
    const bool on_read_only_mount = detailed && read_only_mount(dir);
    errno = 0;
    while (const dirent* d = ::readdir(stream.get())) {
        const std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {  // a file system that keeps no types in its directories
            struct stat st {};
            if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISLNK(st.st_mode)   ? DT_LNK
                   : S_ISDIR(st.st_mode) ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
        }
        if (type == DT_LNK) out.has_links = true;
        if (detailed || type == DT_LNK) {
            // Without details, only a link's kind matters: not whether it may be written.
            if (auto entry = inspect(root, dir, name, fd, d->d_name, on_read_only_mount)) {
                host.push_back(std::move(*entry));
            }
            continue;
        }
        // The entry's type comes with the name from the directory itself.
        HostEntry entry;
        entry.host_name = std::string(name);
        if (type == DT_DIR) {
            entry.attrib = kDirectory;
        } else if (type == DT_REG) {
            entry.attrib = kArchive;
        } else {
            continue;  // devices, pipes, sockets
        }
        if (entry.host_name.starts_with('.')) entry.attrib |= kHidden;
        host.push_back(std::move(entry));
    }
    out.complete = errno == 0;
    out.entries = name_entries(std::move(host), detailed);
    return out;
}

std::optional<DirEntry> detail_entry(const fs::path& root, const fs::path& dir,
                                     const DirEntry& entry) {
    if (entry.detailed) return entry;
    const fs::path path = dir / entry.host_name;
    const auto host =
        inspect(root, dir, entry.host_name, AT_FDCWD, path.c_str(), read_only_mount(dir));
    if (!host) return std::nullopt;
    DirEntry out = entry;
    out.attrib = host->attrib;
    out.size = host->size;
    out.detailed = true;
    return out;
}

const DirEntry* find_entry(const std::vector<DirEntry>& entries, std::string_view name) {
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const DirEntry& e, std::string_view n) { return e.name < n; });
    if (it == entries.end() || it->name != name) return nullptr;
    return &*it;
}

}  // namespace pc::dos
