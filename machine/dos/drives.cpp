#include "dos/drives.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

std::optional<MountError> bad_letter(char letter) {
    if (DriveTable::index_of(letter) >= 0) return std::nullopt;
    return MountError{"drive letter must be A to Z, not '" + std::string(1, letter) + "'"};
}

// Puts the disk of `source` in the drive, or none with the reason when it can no longer be read.
void insert(Drive& drive, const DiskSource& source) {
    auto opened = open_disk(source, drive.read_only);
    if (auto* disk = std::get_if<std::unique_ptr<Disk>>(&opened)) {
        drive.disk = std::move(*disk);
        drive.disk_error.clear();
    } else {
        drive.disk_error = std::get<std::string>(std::move(opened));
    }
}

}  // namespace

int DriveTable::index_of(char letter) {
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    return -1;
}

std::optional<MountError> DriveTable::mount(char letter, const std::vector<fs::path>& disks,
                                            bool read_only) {
    if (auto error = bad_letter(letter)) return error;
    if (disks.empty()) return MountError{std::string("no directory given for drive ") + letter};
    // Every disk of the set is checked now, but only the first is opened.
    Drive drive;
    drive.read_only = read_only;
    for (const fs::path& path : disks) {
        auto found = disks_at(path);
        if (auto* error = std::get_if<std::string>(&found)) return MountError{std::move(*error)};
        // Absolute now: a set of relative paths still names the same disks later.
        std::error_code ec;
        fs::path absolute = fs::absolute(path, ec);
        const fs::path& kept = ec ? path : absolute;
        drive.paths.push_back(kept);
        for (DiskSource& source : std::get<std::vector<DiskSource>>(found)) {
            source.path = kept;
            drive.set.push_back(std::move(source));
        }
    }
    auto opened = open_disk(drive.set.front(), read_only);
    if (auto* error = std::get_if<std::string>(&opened)) return MountError{std::move(*error)};
    drive.disk = std::get<std::unique_ptr<Disk>>(std::move(opened));
    drives_[static_cast<size_t>(index_of(letter))] = std::move(drive);
    return std::nullopt;
}

std::optional<MountError> DriveTable::mount(char letter, std::unique_ptr<Disk> disk) {
    if (auto error = bad_letter(letter)) return error;
    Drive drive;
    drive.disk = std::move(disk);
    drives_[static_cast<size_t>(index_of(letter))] = std::move(drive);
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
    if (!drive || drive->set.empty()) return false;
    drive->disk.reset();  // out before the next one is read
    drive->cwd.clear();   // a new disk starts at its root
    if (drive->reread_for_next()) {
        // What is at the path now may be another kind of disk than before: a floppy drive that
        // was empty, an archive put where an image was.
        auto found = disks_at(drive->paths.front());
        if (auto* error = std::get_if<std::string>(&found)) {
            drive->disk_error = std::move(*error);
            return true;
        }
        auto& sources = std::get<std::vector<DiskSource>>(found);
        for (DiskSource& source : sources) source.path = drive->paths.front();
        drive->set = std::move(sources);
        drive->inserted = 0;
    } else {
        drive->inserted = (drive->inserted + 1) % drive->set.size();
    }
    insert(*drive, drive->set[drive->inserted]);
    return true;
}

void DriveTable::set_current(int index) {
    if (find(index)) current_ = index;
}

}  // namespace pc::dos
