// An open file of a disk, whatever holds the disk: the byte-level operations that the DOS file
// services need, on a position of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pc::dos {

class DiskFile {
  public:
    virtual ~DiskFile() = default;

    // Fills `buffer` as far as the file goes; the byte count, or nothing when the data cannot be
    // read.
    virtual std::optional<size_t> read(std::span<std::byte> buffer) = 0;
    // The same, but content with what one request to the host gives: fewer bytes than asked
    // before the end, 0 at the end.
    virtual std::optional<size_t> read_some(std::span<std::byte> buffer) { return read(buffer); }
    // Writes all of `data` unless the disk refuses (full, or read only); the bytes written.
    virtual size_t write(std::span<const std::byte> data) = 0;
    // New position from `offset` and SEEK_SET/SEEK_CUR/SEEK_END, or nothing when it would be
    // negative or the disk refuses. A position past the end is allowed.
    virtual std::optional<int64_t> seek(int64_t offset, int whence) = 0;
    // Cuts or extends the file to the current position.
    virtual bool truncate_here() = 0;
    // Closes the file: kOk, or the DOS error number of a host that reported a failure (data
    // that did not reach the disk). Nothing else is called afterwards.
    virtual int close() = 0;
};

}  // namespace pc::dos
