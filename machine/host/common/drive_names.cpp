/*
 * Looks up what each mounted drive is called and formats it for display, and moves a disk set on
 * by one disk. A name travels from the DOS side through the per-drive cache in `of` into the
 * snapshots made by `statuses`; `drive_line` then cuts it and `drive_label` escapes it. Cutting
 * comes first, so a name limit counts the raw bytes and no \xNN escape is split in the middle.
 */
#include "common/drive_names.h"

#include "common/escaped_text.h"
#include "dos/dos.h"

namespace pc::host {

// The cache is keyed by disk index, and -1 marks a slot not yet filled. The array is indexed by
// `drive - 'A'`, so the caller must pass a capital letter. The reference points into the cache and
// its text changes once a lookup finds another disk in.
const std::string& DriveNames::of(Machine& m, char drive) {
    Known& known = known_[static_cast<size_t>(drive - 'A')];
    const int disk = m.dos().disk_index(drive);
    if (known.disk != disk) {
        known.disk = disk;
        known.name.clear();
        if (const auto name = m.dos().disk_name(drive)) {
            known.name = *name;
        } else if (const auto path = m.dos().host_path(std::string(1, drive) + ":\\")) {
            // A path that ends in a separator has an empty last part: "/games/" is first reduced
            // to "/games", which gives "games".
            auto p = *path;
            if (!p.has_filename()) p = p.parent_path();
            known.name = p.filename().string();
        }
    }
    return known.name;
}

std::vector<DriveStatus> DriveNames::statuses(Machine& m) {
    std::vector<DriveStatus> drives;
    const auto& dos = m.dos();
    for (const char d : dos.mounted_drives()) {
        drives.push_back(
            DriveStatus{d, dos.is_removable(d), dos.disk_index(d), dos.disk_count(d), of(m, d)});
    }
    return drives;
}

namespace {

// The "~" counts towards the limit: with 8, the nine bytes "LONGNAME1" become "LONGNAM~".
std::string shown_name(const std::string& name, size_t limit) {
    if (name.size() <= limit) return name;
    if (limit == 0) return {};
    // Cut at a character boundary of the UTF-8 name.
    size_t end = limit - 1;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end) + "~";
}

}  // namespace

std::string drive_line(std::span<const DriveStatus> drives, const DriveLineRules& rules) {
    std::string line;
    for (const auto& d : drives) {
        if (rules.removable_only && !d.removable) continue;
        const std::string name = shown_name(d.name, rules.name_limit);
        // With a name limit of 0 this drops every fixed drive, while a removable one still shows
        // as "A: (1/2)".
        if (!d.removable && name.empty()) continue;
        if (!line.empty()) line += rules.separator;
        line += drive_label(d.drive, name, d.disk_index, d.removable ? d.disk_count : 0);
    }
    return line;
}

std::string drive_label(char drive, std::string_view name, int disk_index, int disk_count) {
    std::string label(1, drive);
    label += ':';
    if (!name.empty()) {
        label += ' ';
        label += escaped(name);
    }
    if (disk_count > 0) {
        label += " (" + std::to_string(disk_index + 1) + "/" + std::to_string(disk_count) + ")";
    }
    return label;
}

bool has_disk_set(Machine& m) {
    const auto& dos = m.dos();
    for (const char d : dos.mounted_drives()) {
        if (dos.is_removable(d) && dos.disk_name(d)) return true;
    }
    return false;
}

std::string insert_next_disk(Machine& m) {
    auto& dos = m.dos();
    for (const char d : dos.mounted_drives()) {
        if (!dos.is_removable(d) || !dos.disk_name(d)) continue;
        if (!dos.swap_disk(d)) break;
        // Read after the swap, so it is the new disk: in a set of two, index 0 becomes 1 and the
        // notice says "Disk 2 of 2".
        const int index = dos.disk_index(d);
        const std::string disk =
            "Disk " + std::to_string(index + 1) + " of " + std::to_string(dos.disk_count(d));
        if (const auto error = dos.disk_error(d))
            return disk + " cannot be read: " + escaped(*error);
        // After the last disk the set begins again: a user pressing on to a disk that is not
        // there learns that they went round.
        return disk + " is in " + std::string(1, d) + ":" + (index == 0 ? " again" : "");
    }
    return "No further disk to insert: no drive has a set of disks";
}

}  // namespace pc::host
