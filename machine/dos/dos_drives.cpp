// Dos: mounting, disk swapping, the current drive and current directories.
#include "dos/disk.h"
#include "dos/dos.h"
#include "dos/dos_impl.h"
#include "dos/location.h"

namespace pc::dos {

// Forwards mounting, disk swaps and the current drive to the drive table in impl_, and answers
// questions about a drive from the Drive that its letter or index finds there. A letter that is
// invalid or has no drive mounted finds null, and each query turns that into a plain answer such
// as false, 0 or nullopt instead of an error. Only chdir goes on to the disk itself: it stores the
// directory that getcwd later prints, and that a disk swap clears.
std::optional<MountError> Dos::mount(char drive, const std::vector<std::filesystem::path>& disks,
                                     bool read_only) {
    return impl_->drives.mount(drive, disks, read_only);
}

std::optional<MountError> Dos::mount_disk(char drive, std::unique_ptr<Disk> disk) {
    return impl_->drives.mount(drive, std::move(disk));
}

bool Dos::is_mounted(char drive) const {
    return impl_->drives.find_letter(drive) != nullptr;
}

bool Dos::is_removable(char drive) const {
    const Drive* d = impl_->drives.find_letter(drive);
    // The floppy letters are removable drives even with a single disk in the set.
    if (!d) return false;
    // Clearing bit 20h folds 'a' to 'A'. The lookup above has already refused anything but a
    // letter, so no other character can pass for one.
    const char upper = static_cast<char>(drive & ~0x20);
    return d->disk_count() > 1 || upper == 'A' || upper == 'B';
}

bool Dos::swap_disk(char drive) {
    // A fixed drive with one disk is the hard disk: it has no disk to change.
    return is_removable(drive) && impl_->drives.swap_disk(drive);
}

int Dos::disk_index(char drive) const {
    const Drive* d = impl_->drives.find_letter(drive);
    return d ? static_cast<int>(d->inserted) : 0;
}

std::optional<std::string> Dos::disk_error(char drive) const {
    const Drive* d = impl_->drives.find_letter(drive);
    // A null disk in a mounted drive is the error state: a failed swap leaves the drive mounted,
    // with no disk and the reason in disk_error.
    if (!d || d->disk) return std::nullopt;
    return d->disk_error.empty() ? "no disk in the drive" : d->disk_error;
}

int Dos::disk_count(char drive) const {
    const Drive* d = impl_->drives.find_letter(drive);
    // A disk mounted by mount_disk has an empty set yet counts as 1, so 0 means no drive.
    return d ? static_cast<int>(d->disk_count()) : 0;
}

std::optional<std::string> Dos::disk_name(char drive) const {
    const Drive* d = impl_->drives.find_letter(drive);
    if (!d || d->set.empty()) return std::nullopt;
    return d->set[d->inserted].name();
}

std::vector<char> Dos::mounted_drives() const {
    std::vector<char> letters;
    for (int i = 0; i < kDriveCount; ++i) {
        if (impl_->drives.find(i)) letters.push_back(static_cast<char>('A' + i));
    }
    return letters;
}

void Dos::release_disks() {
    for (int i = 0; i < kDriveCount; ++i) {
        Drive* d = impl_->drives.find(i);
        if (d && d->disk) d->disk->release_host();
    }
}

int Dos::getdisk() const {
    return impl_->drives.current();
}

void Dos::setdisk(int drive) {
    impl_->drives.set_current(drive);
}

std::string Dos::getcwd(char drive) const {
    const Drive* d = impl_->drives.find_letter(drive);
    // The root and an unmounted drive give the same answer.
    if (!d || d->cwd.empty()) return "\\";
    std::string path;
    // The parts "SRC" and "LIB" give \SRC\LIB, with no drive letter.
    for (const std::string& part : d->cwd) path += "\\" + part;
    return path;
}

int Dos::chdir(std::string_view path) {
    if (path.empty()) return fail(kPathNotFound);
    auto location = locate_dir(impl_->drives, path);
    if (!location) return fail(location.error());
    const auto disk = disk_at(impl_->drives, *location);
    if (!disk) return fail(disk.error());
    if (const int error = (*disk)->resolve(location->dir)) return fail(error);
    // Reached only once the disk has resolved the directory, so a failed call keeps the old one.
    // The drive the path names is changed, and the current drive stays as it was.
    impl_->drives.find(location->drive)->cwd = std::move(location->dir);
    return 0;
}

}  // namespace pc::dos
