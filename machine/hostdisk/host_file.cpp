/*
 * Carries out DOS file operations with POSIX calls and turns their results into counts, positions
 * or DOS error numbers. open_beneath yields a descriptor, which a HostFile then owns. Failed
 * reads, writes, truncations and closes leave their errno in last_errno_ for why_failed; later
 * successes do not clear it.
 */
#include "hostdisk/host_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "dos/dos.h"

namespace pc::dos {

int open_beneath(int at, const std::string& relative, int flags, Descriptor& out) {
    open_how how{};
    // openat2 refuses flags that do not apply, as O_NOCTTY to an O_PATH lookup.
    const int extra = (flags & O_PATH) != 0 ? O_CLOEXEC : O_CLOEXEC | O_NOCTTY;
    how.flags = static_cast<uint64_t>(flags | extra);
    // openat2 refuses a nonzero mode unless the flags can create a file.
    how.mode = (flags & O_CREAT) != 0 ? 0666 : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, at, relative.c_str(), &how, sizeof how);
        if (fd >= 0) {
            out = Descriptor(static_cast<int>(fd));
            return kOk;
        }
        // With RESOLVE_BENEATH, EAGAIN means a rename or mount raced with the lookup of a "..", so
        // the lookup is tried again.
        if (errno != EINTR && errno != EAGAIN) return dos_error_from_errno(errno);
    }
}

DosResult<size_t> failed_write(int error, size_t done) {
    const int dos_error = dos_error_from_errno(error);
    if (dos_error == kDiskFull) return done;
    return DosFailure{dos_error};
}

int HostFile::failed(int error) {
    last_errno_ = error;
    return dos_error_from_errno(error);
}

std::string HostFile::why_failed() const {
    return last_errno_ == 0 ? std::string() : host_error_text(last_errno_);
}

// A short count means end of file. An error after some bytes discards their count, though the file
// position has moved past them.
DosResult<size_t> HostFile::read(std::span<std::byte> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd_.get(), buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DosFailure{failed(errno)};
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

DosResult<size_t> HostFile::read_some(std::span<std::byte> buffer) {
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return DosFailure{failed(errno)};
    }
}

DosResult<size_t> HostFile::write(std::span<const std::byte> data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept even when a full disk is answered with a count: 300 of 512 bytes written
            // returns 300, and why_failed still has the reason.
            last_errno_ = errno;
            return failed_write(errno, done);
        }
        // Without this, a write that takes nothing would loop forever.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

DosResult<int64_t> HostFile::seek(int64_t offset, int whence) {
    const off_t position = ::lseek(fd_.get(), static_cast<off_t>(offset), whence);
    if (position >= 0) return static_cast<int64_t>(position);
    // EINVAL covers an unknown whence and a position before the start.
    return DosFailure{errno == EINVAL ? kInvalidFunction : dos_error_from_errno(errno)};
}

// Also extends: at position 100 in a 40-byte file, 60 zero bytes are added.
int HostFile::truncate_here() {
    const off_t position = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(fd_.get(), position) != 0) return failed(errno);
    return kOk;
}

int HostFile::close() {
    const int error = fd_.close();
    return error == 0 ? kOk : failed(error);
}

}  // namespace pc::dos
