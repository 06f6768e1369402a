// DOS as the programs see it: drives mapped to host directories or disk images (or sets of
// them), paths, file handles and directory search.
//
// Every service that can fail answers as interrupt 21h does: its result (a handle, a byte count,
// a position, 0), or the DOS error number (see DosError) negated. The number of the latest
// failure also stays in `last_error()`, as the C runtime leaves it in errno/_doserrno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"

namespace pc::dos {

// Attribute bits of a directory entry. Host files list with kArchive (as files that were
// written do on DOS), kReadOnly when the host file is not writable, kHidden for dot-files.
// Entries of a disk image keep the attribute bytes of the image.
enum Attr : uint8_t {
    kReadOnly = 0x01,
    kHidden = 0x02,
    kSystem = 0x04,
    kVolumeLabel = 0x08,
    kDirectory = 0x10,
    kArchive = 0x20,
};

// The search record of findfirst/findnext. The visible fields are the C runtime's; the rest
// is the search state, private to Dos.
struct FindRecord {
    uint8_t attrib = 0;
    uint32_t size = 0;
    char name[13] = {};  // 8.3, upper case, zero-ended
    // search state
    uint32_t search_id = 0;
    uint32_t next_index = 0;
};

// What opening a file does when the file is there, or is not: for the handle services, the C
// streams and the disks alike.
enum class Disposition {
    open_existing,       // only a file that is there, as it is
    create_or_truncate,  // a file that is there emptied, else a new one
};

class Disk;  // what a drive holds (disk.h)

// A file that a program has open for writing, as it stands on its disk now: what a power-off
// would leave of it.
struct FileOpenForWriting {
    std::string path;  // the DOS path it was opened by, in full: "C:\VELK\MUSIC.DAT"
    int64_t size = 0;  // its length on the disk; -1 where the disk cannot tell
};

// A read of a file that its disk could not serve (a host error, a damaged image): what the
// program cannot say in its own words.
struct FailedRead {
    std::string path;    // in full, as for FileOpenForWriting
    int disk_index = 0;  // which disk of the drive's set was in, from 0
    int disk_count = 1;  // of how many
    std::string disk;    // where the disk lies on the host; empty where it has no place there
    std::string why;     // the host's words, or the DOS error's number
};

struct MountError {
    std::string message;  // one clear line
};

class Dos {
  public:
    Dos();
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // --- drives ---
    // Maps `drive` ('A'..'Z') to one disk, or to a set of disks of which the first is inserted.
    // A path is a host directory, a FAT12/FAT16 image (read only), or (natively) an archive of
    // disks, an archivist's image or a floppy drive, all read only (see disk.h). Every disk is
    // checked now; each is opened (an image read into memory) only while it is inserted.
    // Returns an error (one line) for a letter outside A-Z, a path that is neither, or an image
    // that is not a sensible FAT volume. Mounting a drive again replaces it. On a read-only
    // drive or disk every write is refused with 5.
    std::optional<MountError> mount(char drive, const std::vector<std::filesystem::path>& disks,
                                    bool read_only = false);
    // Maps `drive` to a disk made by the caller, as it is.
    std::optional<MountError> mount_disk(char drive, std::unique_ptr<Disk> disk);
    bool is_mounted(char drive) const;
    bool is_removable(char drive) const;  // A:, B:, or any drive with a set of several disks
    // Inserts the next disk of the set (wraps to the first after the last); a drive mounted with
    // one path holding one disk reads that path again. The drive's current directory goes back
    // to the root. Files open on it stay usable. False for a fixed drive with one disk, a drive
    // mounted with a disk made by the caller, or none.
    bool swap_disk(char drive);
    int disk_index(char drive) const;  // 0-based, which disk of the set is in
    // Why the disk inserted in `drive` cannot be read (one line), if it cannot: DOS calls on the
    // drive then fail with 21, not ready.
    std::optional<std::string> disk_error(char drive) const;
    int disk_count(char drive) const;
    // As a person knows the disk inserted: "DISK1", "DISK1.IMG", "V.ZIP: DISK1.IMG"; nothing
    // for a drive mounted with a disk made by the caller.
    std::optional<std::string> disk_name(char drive) const;
    std::vector<char> mounted_drives() const;
    // Every disk lets go of what it holds open on the host (a directory's descriptor), to take
    // it again at its next use: called while the program waits for a key, so that the person
    // may take a medium out, or put another in its place, meanwhile.
    void release_disks();

    int getdisk() const;                   // 0 = A; C until setdisk
    void setdisk(int drive);               // ignored for an unmounted drive
    std::string getcwd(char drive) const;  // "\" or "\DIR\SUB", upper case
    int chdir(std::string_view path);      // 0 or -error; does not change the current drive

    // --- directories ---
    // 0 or -error: 5 for an entry already there (a file as well as a directory) or one that may
    // not be made, 3 no parent, and a failing host as 19, 31 or 39 (see DosError).
    int mkdir(std::string_view path);
    // Lists the entries matching the 8.3 pattern (`*`, `?`) whose hidden, system and directory
    // bits are all in `attrib`, sorted by name, "." and ".." first in a subdirectory.
    // 0, or -2 when nothing matches; findnext gives -18 at the end.
    int findfirst(std::string_view pattern, FindRecord* record, int attrib);
    int findnext(FindRecord* record);

    // --- files (DOS handles, for interrupt 21h) ---
    // Handles 0-4 are the standard devices, which these do not serve; files get 5 to 19.
    int create(std::string_view path);          // 3Ch: an existing file is truncated
    int open(std::string_view path, int mode);  // 3Dh: 0 read, 1 write, 2 read/write
    int close(int handle);  // 0, or a negative error when the host could not close the file
    // A host that fails to read gives its error (31 for an I/O error).
    long read(int handle, void* buffer, size_t count);
    // As `read`, content with what one request to the host gives (fewer bytes before the end):
    // how a C stream fills its buffer.
    long read_some(int handle, void* buffer, size_t count);
    // A full disk gives a short count, as on DOS; a host that fails otherwise gives its error.
    // 0 bytes: cut the file here.
    long write(int handle, const void* buffer, size_t count);
    long seek(int handle, long offset, int whence);  // 42h: whence 0/1/2; new position

    int last_error() const { return last_error_; }

    // --- what a run leaves on record ---
    // The machine is switched off in the middle of the program: the files open for writing are
    // kept on record as they stand now (`files_cut`), and from here on no write reaches a disk
    // (the program's frames, unwound, may still try: they get 21, not ready). Only the first
    // call of a run counts.
    void power_off();
    // A new run: writes reach the disks again, and the records of files cut and of reads
    // failed are emptied.
    void power_on();
    // The files open for writing when the machine was switched off, by handle.
    const std::vector<FileOpenForWriting>& files_cut() const;
    // The reads that failed on a disk in this run, each file once (its first failure), the
    // first kMostFailedReads of them.
    static constexpr size_t kMostFailedReads = 16;
    const std::vector<FailedRead>& failed_reads() const;

    // Where a DOS path lands on the host (for tests and tools), if it resolves.
    std::optional<std::filesystem::path> host_path(std::string_view dos_path) const;

  private:
    // Keeps `error` as the latest and gives the answer of a failure, -error.
    int fail(int error) {
        last_error_ = error;
        return -error;
    }

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int last_error_ = 0;
};

}  // namespace pc::dos
