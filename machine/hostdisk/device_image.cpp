/*
 * Copies the medium in a block device into memory in one go. The size is found by seeking to the
 * end, is checked, and only then is memory taken and the device read from its start. A missing
 * medium can show at the opening, the seek or the read, so each of them looks for it.
 */
#include "hostdisk/device_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/descriptor.h"
#include "dos/fat_image.h"
#include "dos/file_kind.h"
#include "dos/host_errors.h"

namespace pc::dos {

std::variant<std::vector<uint8_t>, std::string> read_block_device(
    const std::filesystem::path& path) {
    const std::string label = path.string() + ": ";
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        if (errno == ENOMEDIUM) return label + "no floppy in the drive (no medium)";
        if (errno == EACCES) {
            return label +
                   "the drive cannot be read (permission denied; is your user in the group "
                   "that owns it, often 'disk' or 'floppy'?)";
        }
        return label + "the drive cannot be opened: " + host_error_text(errno);
    }
    // stat gives no size for a block device on Linux; the position of its end does.
    const off_t end = ::lseek(fd.get(), 0, SEEK_END);
    if (end < 0) {
        if (errno == ENOMEDIUM) return label + "no floppy in the drive (no medium)";
        return label + "the drive's size cannot be told: " + host_error_text(errno);
    }
    const auto size = static_cast<uint64_t>(end);
    if (size == 0) return label + "no floppy in the drive (0 bytes)";
    if (size > FatImage::kMaxImageBytes) {
        return label + "a drive of " + size_in_words(size) +
               ", larger than 32 MiB: a hard disk, not a floppy";
    }
    // The seek for the size left the position at the end, where a read would give nothing.
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) {
        return label + "the drive cannot be read: " + host_error_text(errno);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t done = 0;
    // A read may bring less than asked or be interrupted. An early end is an error, as the rest of
    // the vector would pass for zeros on the disk.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ENOMEDIUM) return label + "no floppy in the drive (no medium)";
        if (n < 0) return label + "the floppy cannot be read: " + host_error_text(errno);
        if (n == 0) return label + "the floppy ended before its size";
        done += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace pc::dos
