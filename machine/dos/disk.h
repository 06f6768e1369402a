// A disk in a drive, whatever holds it: a host directory or a disk image. A disk answers whole
// DOS paths, as a DOS drive does: a directory is named by the short names from the root down,
// and the disk finds, lists, opens, creates and makes what lies there. How it finds its way
// and what it keeps to be fast are its own matter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dos/disk_file.h"
#include "dos/dos.h"

namespace pc::dos {

struct DirEntry {
    std::string name;       // short name in code page 437, upper case, at most 12 characters
    std::string host_name;  // the name the disk itself keeps for the entry
    uint8_t attrib = 0;
    uint32_t size = 0;  // clamped to 32 bits
    bool is_directory() const;
};

// The entry with the short name `name` (upper case) of entries sorted by short name, or null.
const DirEntry* find_entry(const std::vector<DirEntry>& entries, std::string_view name);

struct Access {
    bool read = false;
    bool write = false;
};

// A directory of a disk: the short names from its root down (empty for the root).
using DirPath = std::span<const std::string>;

class Disk {
  public:
    virtual ~Disk() = default;

    // kOk when `dir` is a directory of the disk, else a DOS error number (3 for no such path).
    virtual int resolve(DirPath dir) = 0;
    // The entries of `dir` with their sizes and attributes, sorted by short name.
    virtual DosResult<std::vector<DirEntry>> list(DirPath dir) = 0;
    // The file `name` (a short name) of `dir`, for `access`: an existing file, or with
    // Disposition::create_or_truncate one emptied or made new. Errors: 2 no such file, 3 no
    // such path, 5 a directory, a read-only file or disk, 4 out of handles.
    virtual DosResult<std::unique_ptr<DiskFile>> open(DirPath dir, const std::string& name,
                                                      Access access, Disposition disposition) = 0;
    // A new directory `name` in `dir`: kOk, 5 for an entry already there or a disk that takes
    // no writes, or another DOS error number.
    virtual int make_directory(DirPath dir, const std::string& name) = 0;
    // Where `name` of `dir` (or `dir` itself, for an empty name) lies on the host, if it does:
    // only a disk kept in a host directory has such places.
    virtual std::optional<std::filesystem::path> host_path(DirPath, const std::string&) {
        return std::nullopt;
    }
    // Lets go of what the disk holds open on the host between two uses (a directory's
    // descriptor), so that the person may take the medium out while the program waits for a
    // key; the next call takes it again at the same place.
    virtual void release_host() {}
};

// Disks at host paths. Which kinds a path can hold is the host's: the library of the disks a
// host has defines disks_at, check_disk and open_disk (hostdisk: host directories, images,
// archives and drives; browserdisk, in a browser: image files and folders copied into memory),
// and every build links exactly one.
//
// Where one disk of a drive is read from: a host path (a directory, a disk image, a floppy
// drive), or one disk of the archive at that path.
struct DiskSource {
    std::filesystem::path path;
    // Inside the archive at `path`: the path of the disk's image or folder, empty for the
    // archive's whole tree; none for a disk that is the path itself.
    std::optional<std::string> member;

    // As a person knows the disk: "DISK1", "DISK1.IMG", "V.ZIP: DISK1.IMG".
    std::string name() const;
};

// The disks that the host path holds, in order: the path itself (a directory, a FAT image, an
// image in an archivist's format, a floppy drive), or each disk of an archive. Every disk is
// read once to check it; nothing is kept open. The error is one line for the user.
std::variant<std::vector<DiskSource>, std::string> disks_at(const std::filesystem::path& path);

// Whether `path` can be mounted: the error of disks_at, or nothing.
std::optional<std::string> check_disk(const std::filesystem::path& path);

// The disk, opened to be inserted: a host directory, or an image or archive read into memory.
// On a read-only disk every write is refused with 5; disks from archives and drives are read
// only.
std::variant<std::unique_ptr<Disk>, std::string> open_disk(const DiskSource& source,
                                                           bool read_only);
// The first disk that `path` holds.
std::variant<std::unique_ptr<Disk>, std::string> open_disk(const std::filesystem::path& path,
                                                           bool read_only);
// The error of check_disk and open_disk for a path that holds no disk: what the host said when
// it could not look (`ec`), else that it is something else (a device, a pipe).
std::string not_a_disk(const std::filesystem::path& path, const std::error_code& ec);

}  // namespace pc::dos
