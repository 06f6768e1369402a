// Dos: the handle services of interrupt 21h (create, open, close, read, write, seek).
#include <unistd.h>

#include <span>

#include "dos/dos.h"
#include "dos/dos_impl.h"

namespace pc::dos {

int Dos::create(std::string_view path) {
    const int handle = impl_->open_file(path, true, true, Disposition::create_or_truncate);
    if (handle < 0) last_error_ = -handle;
    return handle;
}

int Dos::open(std::string_view path, int mode) {
    const int access = mode & 0x07;  // the sharing bits above do not matter here
    if (access > 2) {
        last_error_ = kInvalidAccess;
        return -kInvalidAccess;
    }
    const int handle = impl_->open_file(path, access != 1, access != 0, Disposition::open_existing);
    if (handle < 0) last_error_ = -handle;
    return handle;
}

int Dos::close(int handle) {
    if (const int error = impl_->files.remove(handle)) {
        last_error_ = error;
        return -error;
    }
    return 0;
}

long Dos::read(int handle, void* buffer, size_t count) {
    OpenFile* file = impl_->files.get(handle);
    int error = !file ? kInvalidHandle : !file->readable ? kAccessDenied : kOk;
    if (error == kOk && count == 0) return 0;
    if (error == kOk && buffer == nullptr) error = kInvalidFunction;
    if (error == kOk) {
        if (auto got = file->file->read(std::span(static_cast<std::byte*>(buffer), count))) {
            return static_cast<long>(*got);
        }
        error = kAccessDenied;
    }
    last_error_ = error;
    return -error;
}

long Dos::read_some(int handle, void* buffer, size_t count) {
    OpenFile* file = impl_->files.get(handle);
    // Errors and empty reads as `read` gives them.
    if (!file || !file->readable || count == 0 || buffer == nullptr) {
        return read(handle, buffer, count);
    }
    if (auto got = file->file->read_some(std::span(static_cast<std::byte*>(buffer), count))) {
        return static_cast<long>(*got);
    }
    last_error_ = kAccessDenied;
    return -kAccessDenied;
}

long Dos::write(int handle, const void* buffer, size_t count) {
    OpenFile* file = impl_->files.get(handle);
    int error = !file ? kInvalidHandle : !file->writable ? kAccessDenied : kOk;
    if (error == kOk && count == 0) {
        // A write of no bytes sets the file's length to the current position.
        if (file->file->truncate_here()) return 0;
        error = kAccessDenied;
    }
    if (error == kOk && buffer == nullptr) error = kInvalidFunction;
    if (error == kOk) {
        // A full disk gives a short count, not an error.
        return static_cast<long>(
            file->file->write(std::span(static_cast<const std::byte*>(buffer), count)));
    }
    last_error_ = error;
    return -error;
}

long Dos::seek(int handle, long offset, int whence) {
    OpenFile* file = impl_->files.get(handle);
    int error = !file ? kInvalidHandle : (whence < 0 || whence > 2) ? kInvalidFunction : kOk;
    if (error == kOk) {
        const int host_whence = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
        if (auto position = file->file->seek(offset, host_whence))
            return static_cast<long>(*position);
        error = kInvalidFunction;  // before the start of the file
    }
    last_error_ = error;
    return -error;
}

}  // namespace pc::dos
