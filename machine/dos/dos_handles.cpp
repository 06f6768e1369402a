// Dos: the handle services of interrupt 21h (create, open, close, read, write, seek).
#include <unistd.h>

#include <span>

#include "dos/dos.h"
#include "dos/dos_impl.h"

namespace pc::dos {

// Carries out the handle calls on top of open_file and the file table. Creating and opening give a
// handle that records the access asked for; the other calls look that handle up, and reads and
// writes check the recorded access before they touch the file. DOS errors come back as values and
// leave through fail, and a read the disk fails is also put on record.
int Dos::create(std::string_view path) {
    const auto handle = impl_->open_file(path, Access{true, true}, Disposition::create_or_truncate);
    return handle ? *handle : fail(handle.error());
}

int Dos::open(std::string_view path, int mode) {
    const int access = mode & 0x07;  // the sharing bits above do not matter here
    if (access > 2) return fail(kInvalidAccess);
    // Access 0 reads, 1 writes and 2 does both: a mode of 42h masks to 2, so both flags are set.
    const auto handle =
        impl_->open_file(path, Access{access != 1, access != 0}, Disposition::open_existing);
    return handle ? *handle : fail(handle.error());
}

int Dos::close(int handle) {
    const int error = impl_->files.remove(handle);
    return error == kOk ? 0 : fail(error);
}

long Dos::read(int handle, void* buffer, size_t count) {
    OpenFile* file = impl_->files.get(handle);
    if (!file) return fail(kInvalidHandle);
    if (!file->readable) return fail(kAccessDenied);
    // Tested after the handle and its access, so a bad handle fails even for no bytes, but before
    // the buffer, which may then be null.
    if (count == 0) return 0;
    if (buffer == nullptr) return fail(kInvalidFunction);
    const auto got = file->file->read(std::span(static_cast<std::byte*>(buffer), count));
    if (!got) impl_->note_failed_read(*file, got.error());
    return got ? static_cast<long>(*got) : fail(got.error());
}

long Dos::read_some(int handle, void* buffer, size_t count) {
    OpenFile* file = impl_->files.get(handle);
    // Errors and empty reads as `read` gives them.
    if (!file || !file->readable || count == 0 || buffer == nullptr) {
        // In each of these cases read returns before it reaches the file, so both calls give the
        // same answers.
        return read(handle, buffer, count);
    }
    const auto got = file->file->read_some(std::span(static_cast<std::byte*>(buffer), count));
    if (!got) impl_->note_failed_read(*file, got.error());
    return got ? static_cast<long>(*got) : fail(got.error());
}

long Dos::write(int handle, const void* buffer, size_t count) {
    OpenFile* file = impl_->files.get(handle);
    if (!file) return fail(kInvalidHandle);
    if (!file->writable) return fail(kAccessDenied);
    // Comes before the zero-length case because that changes the file too: after power_off nothing
    // written here may alter it until power_on.
    if (impl_->powered_off) return fail(kNotReady);
    if (count == 0) {
        // A write of no bytes sets the file's length to the current position.
        const int error = file->file->truncate_here();
        return error == kOk ? 0 : fail(error);
    }
    if (buffer == nullptr) return fail(kInvalidFunction);
    const auto written = file->file->write(std::span(static_cast<const std::byte*>(buffer), count));
    return written ? static_cast<long>(*written) : fail(written.error());
}

long Dos::seek(int handle, long offset, int whence) {
    OpenFile* file = impl_->files.get(handle);
    if (!file) return fail(kInvalidHandle);
    if (whence < 0 || whence > 2) return fail(kInvalidFunction);
    // The range check above matters here, since any other value would fall through to SEEK_END.
    const int host_whence = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    const auto position = file->file->seek(offset, host_whence);
    // The position counts from the start of the file, so offset 0 with whence 2 gives its length.
    return position ? static_cast<long>(*position) : fail(position.error());
}

}  // namespace pc::dos
