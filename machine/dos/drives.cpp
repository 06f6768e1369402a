#include "dos/drives.h"

namespace pc::dos {

namespace fs = std::filesystem;

int DriveTable::index_of(char letter) {
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    return -1;
}

std::optional<MountError> DriveTable::mount(char letter, const std::vector<fs::path>& disks,
                                            bool read_only) {
    const int index = index_of(letter);
    if (index < 0)
        return MountError{"drive letter must be A to Z, not '" + std::string(1, letter) + "'"};
    if (disks.empty()) return MountError{std::string("no directory given for drive ") + letter};
    Drive drive;
    drive.read_only = read_only;
    for (const fs::path& path : disks) {
        auto opened = open_disk(path);
        if (auto* error = std::get_if<std::string>(&opened)) return MountError{std::move(*error)};
        drive.disks.push_back(std::get<std::unique_ptr<Disk>>(std::move(opened)));
    }
    drives_[static_cast<size_t>(index)] = std::move(drive);
    return std::nullopt;
}

Drive* DriveTable::find(int index) {
    if (index < 0 || index >= kDriveCount) return nullptr;
    auto& slot = drives_[static_cast<size_t>(index)];
    return slot ? &*slot : nullptr;
}

const Drive* DriveTable::find(int index) const {
    return const_cast<DriveTable*>(this)->find(index);
}

bool DriveTable::swap_disk(char letter) {
    Drive* drive = find(index_of(letter));
    if (!drive || drive->disks.size() < 2) return false;
    drive->inserted = (drive->inserted + 1) % drive->disks.size();
    drive->cwd.clear();  // a new disk starts at its root
    return true;
}

void DriveTable::set_current(int index) {
    if (find(index)) current_ = index;
}

}  // namespace pc::dos
