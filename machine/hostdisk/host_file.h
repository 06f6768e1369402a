// An open host file (a POSIX descriptor) with the whole-buffer reads and writes that DOS file
// services need: the files of a host directory mounted as a disk. Host lookups are confined
// to a mount root by the kernel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "dos/descriptor.h"
#include "dos/disk_file.h"
#include "dos/host_errors.h"

namespace pc::dos {

class HostFile final : public DiskFile {
  public:
    explicit HostFile(Descriptor fd) : fd_(std::move(fd)) {}

    DosResult<size_t> read(std::span<std::byte> buffer) override;
    DosResult<size_t> read_some(std::span<std::byte> buffer) override;
    DosResult<size_t> write(std::span<const std::byte> data) override;
    DosResult<int64_t> seek(int64_t offset, int whence) override;
    int truncate_here() override;
    int close() override;
    std::string why_failed() const override;

  private:
    // Keeps the errno of a failed host call: its DOS error, the answer of the failure.
    int failed(int error);

    Descriptor fd_;
    int last_errno_ = 0;
};

// The answer of a host write that failed with `error` after `done` bytes: a full host disk
// (or quota, or file size limit) gives the short count, as a full DOS disk does; any other
// failure its error, whatever was written before it.
DosResult<size_t> failed_write(int error, size_t done);

// Opens `relative` (a path below the directory `at`; "." for `at` itself) with POSIX `flags`
// in one call in which the kernel keeps every step of the lookup, links included, below `at`:
// a link that leads above it or names its target by an absolute path is not followed. kOk, or
// a DOS error number.
int open_beneath(int at, const std::string& relative, int flags, Descriptor& out);

}  // namespace pc::dos
