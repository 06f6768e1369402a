#include "terminal/status_line.h"

#include <algorithm>

#include "common/drive_names.h"
#include "common/host_chords.h"

namespace pc::host::term {

namespace {

// Names are cut to the longest of these that lets the chords fit; at worst they are left out.
constexpr size_t kNameLimits[] = {16, 10, 6, 0};

std::string drives_text(std::span<const DriveStatus> drives, size_t name_limit) {
    const std::string line = drive_line(drives, {.name_limit = name_limit, .separator = "  "});
    return " " + line + (line.empty() ? "" : "  ") + "| ";
}

}  // namespace

std::string status_text(std::span<const DriveStatus> drives, bool prefix_pending, size_t width,
                        const std::string& notice) {
    // "next disk" is offered only where there is a disk to go to.
    const bool disk_set = std::ranges::any_of(
        drives, [](const DriveStatus& d) { return d.removable && d.disk_count >= 2; });
    std::string right;
    if (prefix_pending) {
        right = prefix_brief(disk_set);
    } else if (!notice.empty()) {
        right = notice;
    } else {
        right = chords_brief(disk_set);
    }
    std::string text;
    for (const size_t limit : kNameLimits) {
        text = drives_text(drives, limit) + right;
        if (text.size() <= width) break;
    }
    text.resize(width, ' ');
    return text;
}

}  // namespace pc::host::term
