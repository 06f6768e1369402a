// The drive table: which drives are mounted, on which disks (host directories or images; one, or
// a set), which disk of a set is in, the current drive and each drive's current directory.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos/disk.h"
#include "dos/dos.h"

namespace pc::dos {

inline constexpr int kDriveCount = 26;

struct Drive {
    // The host paths as mounted (absolute); empty for a disk mounted as it is.
    std::vector<std::filesystem::path> paths;
    // The disks they hold (an archive holds several), opened only while inserted.
    std::vector<DiskSource> set;
    size_t inserted = 0;
    bool read_only = false;        // as mounted
    std::unique_ptr<Disk> disk;    // the disk in the drive; null when it could not be read
    std::string disk_error;        // then why, one line
    std::vector<std::string> cwd;  // short names from the root down

    size_t disk_count() const { return set.empty() ? 1 : set.size(); }
    // Whether the drive holds one disk from one path: the next disk is that path read again,
    // after the person has changed what is there (the floppy in a drive, the folder or image).
    bool reread_for_next() const { return paths.size() == 1 && set.size() == 1; }
};

class DriveTable {
  public:
    // 0 for 'A' or 'a' ... 25; -1 for anything else.
    static int index_of(char letter);

    std::optional<MountError> mount(char letter, const std::vector<std::filesystem::path>& disks,
                                    bool read_only);
    std::optional<MountError> mount(char letter, std::unique_ptr<Disk> disk);
    Drive* find(int index);
    const Drive* find(int index) const;
    const Drive* find_letter(char letter) const { return find(index_of(letter)); }
    // Takes the disk out of the drive and inserts the next one of the set; on a drive mounted
    // with one path that holds one disk, reads that path again. False for a drive with no path.
    bool swap_disk(char letter);

    int current() const { return current_; }
    void set_current(int index);

  private:
    std::array<std::optional<Drive>, kDriveCount> drives_;
    int current_ = 2;  // C
};

}  // namespace pc::dos
