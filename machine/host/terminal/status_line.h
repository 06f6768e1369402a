// The line below the PC screen, where the terminal has room for it: the mounted drives (the
// folder or image each shows, and the disk in each removable drive) and the host chords, or
// for a moment a notice in place of the chords.
#pragma once

#include <span>
#include <string>

#include "common/drive_names.h"

namespace pc::host::term {

// Exactly `width` characters, cut or padded with blanks. A fixed drive with no name is left
// out: there is nothing to say about it.
std::string status_text(std::span<const DriveStatus> drives, bool prefix_pending, size_t width,
                        const std::string& notice = {});

}  // namespace pc::host::term
