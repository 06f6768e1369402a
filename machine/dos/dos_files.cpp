// Dos: opening and creating files and directories on the drives, shared by the C streams and
// the handle services.
#include "dos/dos.h"
#include "dos/dos_impl.h"
#include "dos/names.h"
#include "dos/resolve.h"

namespace pc::dos {

int Dos::Impl::open_file(std::string_view path, bool readable, bool writable,
                         Disposition disposition) {
    Location location;
    ResolvedDir dir;
    if (int error = resolve_dir(drives, path, location, dir, Listing::names)) return -error;
    Drive& drive = *drives.find(location.drive);
    const bool create = disposition == Disposition::create_or_truncate;
    if (location.leaf.empty()) return -kAccessDenied;  // the path names a directory

    const auto name = to_short_name(location.leaf);
    std::optional<DirEntry> entry;
    if (const DirEntry* found = name ? find_entry(*dir.entries, *name) : nullptr) entry = *found;
    dir.entries.reset();  // the disk may add to its own copy of the listing in place
    // Whether the file may be written matters only to a write; a read finds out at the open
    // whether the file is still there.
    if (entry && (writable || create)) {
        entry = drive.disk().detail(dir.path, *entry);
        if (!entry) return -kFileNotFound;  // gone since the listing
    }
    const Access access{readable, writable};
    OpenFile file;
    int error = kOk;
    if (entry) {
        if (entry->is_directory()) return -kAccessDenied;
        if ((writable || create) && (!drive.writable() || (entry->attrib & kReadOnly))) {
            return -kAccessDenied;
        }
        error = drive.disk().open(dir.path, *entry, access, create, file.file);
    } else {
        if (!create) return -kFileNotFound;
        if (!name) return -kPathNotFound;
        if (!drive.writable()) return -kAccessDenied;
        error = drive.disk().create(dir.path, *name, access, file.file);
    }
    if (error != kOk) return -error;
    file.readable = readable;
    file.writable = writable;
    const int handle = files.add(std::move(file));
    return handle < 0 ? -kTooManyOpenFiles : handle;
}

int Dos::mkdir(std::string_view path) {
    Location location;
    ResolvedDir dir;
    int error = resolve_dir(impl_->drives, path, location, dir, Listing::names);
    if (error == kOk) {
        Drive& drive = *impl_->drives.find(location.drive);
        const auto name = to_short_name(location.leaf);
        const bool exists =
            location.leaf.empty() || (name && find_entry(*dir.entries, *name) != nullptr);
        dir.entries.reset();  // the disk may add to its own copy of the listing in place
        if (exists) {
            error = kAccessDenied;  // as DOS answers for a directory that is already there
        } else if (!name) {
            error = kPathNotFound;
        } else if (!drive.writable()) {
            error = kAccessDenied;
        } else {
            error = drive.disk().make_directory(dir.path, *name);
        }
    }
    if (error != kOk) {
        last_error_ = error;
        return -1;
    }
    return 0;
}

}  // namespace pc::dos
