// Dos: opening and creating files and directories on the drives, shared by the C streams and
// the handle services.
#include "dos/disk.h"
#include "dos/dos.h"
#include "dos/dos_impl.h"
#include "dos/location.h"
#include "dos/names.h"

namespace pc::dos {

DosResult<int> Dos::Impl::open_file(std::string_view path, Access access, Disposition disposition) {
    const auto location = locate(drives, path);
    if (!location) return DosFailure{location.error()};
    const auto disk = disk_at(drives, *location);
    if (!disk) return DosFailure{disk.error()};
    const auto name = to_short_name(location->leaf);
    if (!name) {
        // A path that ends at a directory, or a last part that cannot be a name.
        if (const int error = (*disk)->resolve(location->dir)) return DosFailure{error};
        if (location->leaf.empty()) return DosFailure{kAccessDenied};
        return DosFailure{disposition == Disposition::create_or_truncate ? kPathNotFound
                                                                         : kFileNotFound};
    }
    auto file = (*disk)->open(location->dir, *name, access, disposition);
    if (!file) return DosFailure{file.error()};
    // The path in full, as DOS names an open file: drive, directory from the root, name.
    std::string full(1, static_cast<char>('A' + location->drive));
    full += ':';
    for (const std::string& part : location->dir) full += "\\" + part;
    full += "\\" + *name;
    const Drive* drive = drives.find(location->drive);
    const int handle =
        files.add(OpenFile{std::move(*file), access.read, access.write, std::move(full),
                           location->drive, drive ? drive->inserted : 0});
    if (handle < 0) return DosFailure{kTooManyOpenFiles};
    return handle;
}

int Dos::mkdir(std::string_view path) {
    const auto location = locate(impl_->drives, path);
    if (!location) return fail(location.error());
    const auto disk = disk_at(impl_->drives, *location);
    if (!disk) return fail(disk.error());
    int error = kOk;
    if (const auto name = to_short_name(location->leaf)) {
        error = (*disk)->make_directory(location->dir, *name);
    } else if ((error = (*disk)->resolve(location->dir)) == kOk) {
        // A path that ends at a directory is one already there, as DOS answers it.
        error = location->leaf.empty() ? kAccessDenied : kPathNotFound;
    }
    return error == kOk ? 0 : fail(error);
}

}  // namespace pc::dos
