/*
 * Wraps POSIX descriptor calls for DOS file services, turning a failed open into a DOS error
 * number and other failures into an empty result, a short count or false. Reads, writes, seeks and
 * truncation share the kernel's file offset, so their order matters. Interrupted reads and writes
 * are retried.
 */
#include "dos/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos.h"

namespace pc::dos {

int dos_error_from_errno(int error) {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case ENOMEM:
            return kInsufficientMemory;
        default:
            return kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EEXIST, ...
    }
}

int HostFile::open(const std::filesystem::path& path, int flags, HostFile& out) {
    // O_CLOEXEC keeps the descriptor out of programs the process executes, and O_NOCTTY keeps a
    // terminal device from becoming its controlling terminal.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return dos_error_from_errno(errno);
    out = HostFile(fd);
    return kOk;
}

HostFile::~HostFile() {
    // Releasing hands the descriptor to the queue, so fd_ no longer closes it as well.
    if (closes_) closes_->close(fd_.release());
}

std::optional<size_t> HostFile::read(std::span<std::byte> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd_.get(), buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        // End of file: only here does a successful read come back short.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

std::optional<size_t> HostFile::read_some(std::span<std::byte> buffer) {
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return std::nullopt;
    }
}

size_t HostFile::write(std::span<const std::byte> data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero count also stops, since retrying it could loop without end.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

std::optional<int64_t> HostFile::seek(int64_t offset, int whence) {
    const off_t position = ::lseek(fd_.get(), static_cast<off_t>(offset), whence);
    if (position < 0) return std::nullopt;
    return static_cast<int64_t>(position);
}

bool HostFile::truncate_here() {
    const off_t position = ::lseek(fd_.get(), 0, SEEK_CUR);
    return position >= 0 && ::ftruncate(fd_.get(), position) == 0;
}

}  // namespace pc::dos
