#include "terminal/status_line.h"

#include "terminal/host_chords.h"

namespace pc::host::term {

namespace {

// Names are cut to the longest of these that lets the chords fit; at worst they are left out.
constexpr size_t kNameLimits[] = {16, 10, 6, 0};

std::string shown_name(const std::string& name, size_t limit) {
    if (name.size() <= limit) return name;
    if (limit == 0) return {};
    // Cut at a character boundary of the UTF-8 name.
    size_t end = limit - 1;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end) + "~";
}

std::string drives_text(std::span<const DriveStatus> drives, size_t name_limit) {
    std::string text = " ";
    for (const auto& d : drives) {
        const std::string name = shown_name(d.name, name_limit);
        if (!d.removable && name.empty()) continue;
        text += d.drive;
        text += ':';
        if (!name.empty()) text += " " + name;
        if (d.removable) {
            const std::string disk =
                std::to_string(d.disk_index + 1) + "/" + std::to_string(d.disk_count);
            text += name.empty() ? " disk " + disk : " (" + disk + ")";
        }
        text += "  ";
    }
    return text + "| ";
}

}  // namespace

std::string status_text(std::span<const DriveStatus> drives, bool prefix_pending, size_t width,
                        const std::string& notice) {
    std::string right;
    if (prefix_pending) {
        right = "Ctrl+] ... n: next disk  q: power off  Esc: cancel  Ctrl+]: send Ctrl+]";
    } else if (!notice.empty()) {
        right = notice;
    } else {
        right = kChordHelp;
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
