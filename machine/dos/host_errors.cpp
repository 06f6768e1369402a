#include "dos/host_errors.h"

#include <cerrno>
#include <system_error>

#include "dos/dos.h"

namespace pc::dos {

int dos_error_from_errno(int error) {
    switch (error) {
        case ENOENT:
        case EXDEV:  // a link out of the mount: nothing there for DOS
        case ELOOP:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case ENOMEM:
            return kInsufficientMemory;
        case EACCES:
        case EPERM:
        case EEXIST:
        case EISDIR:
        case ENOTEMPTY:
        case ETXTBSY:
        case EBUSY:
            return kAccessDenied;
        case EROFS:
            return kWriteProtected;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // the file may grow no further: as full as a disk can be for it
            return kDiskFull;
        default:
            // EIO and whatever else the host may say: never 5, which a program may read as
            // "already there".
            return kGeneralFailure;
    }
}

std::string host_error_text(int error) {
    if (error == ENOENT || error == ENOTDIR) return "no such directory or disk image";
    return std::generic_category().message(error);
}

}  // namespace pc::dos
