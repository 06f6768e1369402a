// An open host file (a POSIX descriptor, closed on destruction) with the whole-buffer reads and
// writes that DOS file services need: the files of a host directory mounted as a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "dos/close_queue.h"
#include "dos/descriptor.h"
#include "dos/disk_file.h"

namespace pc::dos {

class HostFile final : public DiskFile {
  public:
    HostFile() = default;
    explicit HostFile(int fd) : fd_(fd) {}
    // `closes`, when given, closes the descriptor together with others.
    HostFile(Descriptor fd, std::shared_ptr<CloseQueue> closes)
        : fd_(std::move(fd)), closes_(std::move(closes)) {}
    HostFile(HostFile&&) = default;
    HostFile& operator=(HostFile&&) = default;
    ~HostFile() override;

    // Opens with POSIX `flags` (mode 0666 less the umask when creating). Returns kOk or a DOS
    // error number.
    static int open(const std::filesystem::path& path, int flags, HostFile& out);

    bool is_open() const { return fd_.valid(); }
    std::optional<size_t> read(std::span<std::byte> buffer) override;
    std::optional<size_t> read_some(std::span<std::byte> buffer) override;
    size_t write(std::span<const std::byte> data) override;  // short when the host disk is full
    std::optional<int64_t> seek(int64_t offset, int whence) override;
    bool truncate_here() override;

  private:
    Descriptor fd_;
    std::shared_ptr<CloseQueue> closes_;
};

// The DOS error number for a host errno.
int dos_error_from_errno(int error);

}  // namespace pc::dos
