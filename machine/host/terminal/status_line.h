// The line below the PC screen, where the terminal has room for it: the mounted drives (with the
// disk in each removable drive) and the host chords.
#pragma once

#include <span>
#include <string>

namespace pc::host::term {

struct DriveStatus {
    char drive;
    bool removable;
    int disk_index;  // 0-based
    int disk_count;
};

// Exactly `width` characters, cut or padded with blanks.
std::string status_text(std::span<const DriveStatus> drives, bool prefix_pending, size_t width);

}  // namespace pc::host::term
