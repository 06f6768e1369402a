// Dos: opening and creating files and directories on the drives, shared by the C streams and
// the handle services.
#include "dos/disk.h"
#include "dos/dos.h"
#include "dos/dos_impl.h"
#include "dos/names.h"
#include "dos/location.h"

namespace pc::dos {

int Dos::Impl::open_file(std::string_view path, bool readable, bool writable,
                         Disposition disposition) {
    Location location;
    int error = locate(drives, path, location);
    Disk* disk = error == kOk ? disk_at(drives, location, error) : nullptr;
    if (disk == nullptr) return -error;
    const bool create = disposition == Disposition::create_or_truncate;
    const auto name = to_short_name(location.leaf);
    if (!name) {
        // A path that ends at a directory, or a last part that cannot be a name.
        error = disk->resolve(location.dir);
        if (error != kOk) return -error;
        return location.leaf.empty() ? -kAccessDenied : create ? -kPathNotFound : -kFileNotFound;
    }
    OpenFile file;
    error = disk->open(location.dir, *name, Access{readable, writable},
                       create ? OpenMode::create_or_truncate : OpenMode::existing, file.file);
    if (error != kOk) return -error;
    file.readable = readable;
    file.writable = writable;
    const int handle = files.add(std::move(file));
    return handle < 0 ? -kTooManyOpenFiles : handle;
}

int Dos::mkdir(std::string_view path) {
    Location location;
    int error = locate(impl_->drives, path, location);
    Disk* disk = error == kOk ? disk_at(impl_->drives, location, error) : nullptr;
    if (disk != nullptr) {
        if (const auto name = to_short_name(location.leaf)) {
            error = disk->make_directory(location.dir, *name);
        } else if ((error = disk->resolve(location.dir)) == kOk) {
            // A path that ends at a directory is one already there, as DOS answers it.
            error = location.leaf.empty() ? kAccessDenied : kPathNotFound;
        }
    }
    if (error != kOk) {
        last_error_ = error;
        return -1;
    }
    return 0;
}

}  // namespace pc::dos
