#include "terminal/status_line.h"

#include "terminal/host_chords.h"

namespace pc::host::term {

std::string status_text(std::span<const DriveStatus> drives, bool prefix_pending, size_t width) {
    std::string text = " ";
    for (const auto& d : drives) {
        text += d.drive;
        text += ':';
        if (d.removable) {
            text +=
                " disk " + std::to_string(d.disk_index + 1) + "/" + std::to_string(d.disk_count);
        }
        text += "  ";
    }
    text += "| ";
    text +=
        prefix_pending ? "Ctrl+] ... n: next disk  q: power off  Ctrl+]: send Ctrl+]" : kChordHelp;
    text.resize(width, ' ');
    return text;
}

}  // namespace pc::host::term
