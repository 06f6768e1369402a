// What the front-ends call each mounted drive on their status line or window title: the name
// of the host folder (or image) behind it, and the disk of a set that is in. Every front-end
// writes a drive, and the notice after a disk change, the same way: through this file.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"

namespace pc::host {

// A mounted drive as a front-end shows it.
struct DriveStatus {
    char drive;
    bool removable;
    int disk_index;  // 0-based
    int disk_count;
    std::string name;  // the host folder's (or image's) name; empty if unknown
};

class DriveNames {
  public:
    // The name behind `drive` ('A'..'Z'), looked up again only when a different disk is in.
    const std::string& of(Machine& m, char drive);
    // Every mounted drive, in order.
    std::vector<DriveStatus> statuses(Machine& m);

  private:
    struct Known {
        int disk = -1;
        std::string name;
    };
    std::array<Known, 26> known_{};
};

// A drive as shown: "A: DISK1 (1/2)" for a set's first disk, "C: harddisk" for a fixed
// drive, "A: (1/2)" where the name is unknown or left out. `disk_count` 0: no disk number.
std::string drive_label(char drive, std::string_view name, int disk_index, int disk_count);

// What a front-end's line of drives leaves out and cuts. A fixed drive with no name is always
// left out: there is nothing to say about it.
struct DriveLineRules {
    bool removable_only = false;  // only the drives a disk goes into
    // Longer names are cut to this many bytes, ending in "~"; 0 leaves every name out.
    size_t name_limit = std::string::npos;
    std::string_view separator = ", ";
};

// The drives as one line: "A: DISK1 (1/2), C: harddisk"; empty when no drive is shown.
std::string drive_line(std::span<const DriveStatus> drives, const DriveLineRules& rules);

// Whether any drive has a set of several disks: only then is there a next disk to insert.
bool has_disk_set(Machine& m);

// Inserts the next disk of the first drive with a set of several; what happened, as a notice:
// "Disk 2 of 2 is in A:", "Disk 1 of 2 is in A: again" when the set begins anew, or that no
// drive has a set.
std::string insert_next_disk(Machine& m);

}  // namespace pc::host
