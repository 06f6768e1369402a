// An open file of a disk, whatever holds the disk: the byte-level operations that the DOS file
// services need, on a position of their own. A host that fails gives the DOS error number of
// what it said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "dos/dos_error.h"

namespace pc::dos {

class DiskFile {
  public:
    virtual ~DiskFile() = default;

    // Fills `buffer` as far as the file goes: the byte count.
    virtual DosResult<size_t> read(std::span<std::byte> buffer) = 0;
    // The same, but content with what one request to the host gives: fewer bytes than asked
    // before the end, 0 at the end.
    virtual DosResult<size_t> read_some(std::span<std::byte> buffer) { return read(buffer); }
    // Writes all of `data`: the bytes written, fewer when the disk is full (DOS's answer to a
    // full disk is a short count, not an error).
    virtual DosResult<size_t> write(std::span<const std::byte> data) = 0;
    // New position from `offset` and SEEK_SET/SEEK_CUR/SEEK_END; kInvalidFunction when it would
    // be negative. A position past the end is allowed.
    virtual DosResult<int64_t> seek(int64_t offset, int whence) = 0;
    // Cuts or extends the file to the current position: kOk or the DOS error number.
    virtual int truncate_here() = 0;
    // Closes the file: kOk, or the DOS error number of a host that reported a failure (data
    // that did not reach the disk). Nothing else is called afterwards.
    virtual int close() = 0;
    // Why the latest call that failed did, in words for a person ("Input/output error", "its
    // clusters on the image are damaged"); empty where the DOS error number is all there is.
    virtual std::string why_failed() const { return {}; }
};

}  // namespace pc::dos
