// A disk in a drive, whatever holds it: a host directory or a disk image. The drive layer
// resolves DOS paths over a disk's listings and asks the disk itself for its files.
//
// A directory of a disk is named by a path that the disk makes: root(), then the `host_name`s
// of the entries walked through, joined by join_path. Only the disk that made such a path reads
// it. Paths are plain strings: every path resolved builds one, level by level.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dos/directory.h"
#include "dos/disk_file.h"

namespace pc::dos {

struct Access {
    bool read = false;
    bool write = false;
};

// A listing that its holders share and nobody changes.
using EntryList = std::shared_ptr<const std::vector<DirEntry>>;

class Disk {
  public:
    virtual ~Disk() = default;

    virtual std::string root() const = 0;
    // True when nothing on the disk can ever be written.
    virtual bool read_only() const = 0;
    // Called before each walk down the disk's directories: a disk that keeps listings from one
    // walk to the next brings them up to date with the host.
    virtual void refresh_listings() const {}
    // The entries of directory `dir`, sorted by short name; nothing when it cannot be read.
    virtual std::optional<std::vector<DirEntry>> list(const std::string& dir) const = 0;
    // The same, where the disk can make it more cheaply from names and types alone: entries may
    // come without size and read-only bit (`detailed` false) until `detail` reads them. Null
    // when the directory cannot be read.
    virtual EntryList list_names(const std::string& dir) const {
        auto entries = list(dir);
        if (!entries) return nullptr;
        return std::make_shared<const std::vector<DirEntry>>(std::move(*entries));
    }
    // Where a walk from the root down the directories `parts` last ended, if the disk knows
    // that it still ends there: a disk that keeps listings keeps this with them. Null else.
    virtual const std::string* walked(std::span<const std::string> /*parts*/) const {
        return nullptr;
    }
    // After a walk down `parts` ended in the directory `path`.
    virtual void remember_walk(std::span<const std::string> /*parts*/,
                               const std::string& /*path*/) const {}
    // `entry` of `dir` with everything the listing left out; nothing if it is gone.
    virtual std::optional<DirEntry> detail(const std::string& /*dir*/,
                                           const DirEntry& entry) const {
        return entry;
    }

    // The file `entry` (listed in `dir`), opened for `access`; `truncate` empties it. kOk with
    // `out` set, or a DOS error number.
    virtual int open(const std::string& dir, const DirEntry& entry, Access access, bool truncate,
                     std::unique_ptr<DiskFile>& out) = 0;
    // A new empty file `name` (a short name not listed in `dir`).
    virtual int create(const std::string& dir, const std::string& name, Access access,
                       std::unique_ptr<DiskFile>& out) = 0;
    // A new directory `name` (a short name not listed in `dir`); kOk or a DOS error number.
    virtual int make_directory(const std::string& dir, const std::string& name) = 0;

    // Where a path of this disk lies on the host, if it lies there at all.
    virtual std::optional<std::filesystem::path> host_path(const std::string& path) const = 0;
};

// The entry `name` of directory `dir`, as a path of the same disk.
std::string join_path(const std::string& dir, std::string_view name);

// The disk at `path`: a host directory, or a regular file read as a FAT12/FAT16 image. The
// error is one line for the user.
std::variant<std::unique_ptr<Disk>, std::string> open_disk(const std::filesystem::path& path);

}  // namespace pc::dos
