// A host directory disk whose files all fail to close, as on a host that reports write-back
// errors at close (a network file system, a quota): the data written never reached the disk.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "dos/dos.h"
#include "hostdisk/host_directory_disk.h"

namespace pc::dos::test {

// Behaves as the host directory disk in everything but the result of closing a file, so a caller
// sees its opens and writes succeed and learns of the failure only at close.
class FailingCloseDisk final : public HostDirectoryDisk {
  public:
    static std::unique_ptr<Disk> at(const std::filesystem::path& path) {
        auto opened = HostDirectoryDisk::at(path, false);
        // Null when the directory could not be opened as a disk; the caller then gets nullptr.
        auto* disk = std::get_if<std::unique_ptr<HostDirectoryDisk>>(&opened);
        if (disk == nullptr) return nullptr;
        // Uses new because the constructor is private, out of reach of make_unique.
        return std::unique_ptr<Disk>(new FailingCloseDisk(std::move(**disk)));
    }

    DosResult<std::unique_ptr<DiskFile>> open(DirPath dir, const std::string& name, Access access,
                                              Disposition disposition) override {
        auto file = HostDirectoryDisk::open(dir, name, access, disposition);
        // A failed open keeps its own error; only a file that did open is wrapped.
        if (!file) return file;
        return std::make_unique<FailingClose>(std::move(*file));
    }

  private:
    explicit FailingCloseDisk(HostDirectoryDisk&& disk) : HostDirectoryDisk(std::move(disk)) {}

    class FailingClose final : public DiskFile {
      public:
        explicit FailingClose(std::unique_ptr<DiskFile> file) : file_(std::move(file)) {}
        DosResult<size_t> read(std::span<std::byte> buffer) override { return file_->read(buffer); }
        DosResult<size_t> write(std::span<const std::byte> data) override {
            return file_->write(data);
        }
        DosResult<int64_t> seek(int64_t offset, int whence) override {
            return file_->seek(offset, whence);
        }
        int truncate_here() override { return file_->truncate_here(); }
        int close() override {
            // The real file is still closed, so the host handle does not stay open; its result is
            // dropped for the fixed error.
            file_->close();
            return kAccessDenied;
        }

      private:
        std::unique_ptr<DiskFile> file_;
    };
};

}  // namespace pc::dos::test
