// A disk on which one file opens but cannot be read, as a failing sector under it makes a host
// read fail with EIO: every other call goes to the disk beneath. Header-only: it needs the
// machine's libraries of whoever includes it.
#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "dos/disk.h"
#include "dos/host_errors.h"

namespace pc::test {

class UnreadableFileDisk final : public dos::Disk {
  public:
    // `name`: the short name of the file, in any directory.
    UnreadableFileDisk(std::unique_ptr<dos::Disk> disk, std::string name)
        : disk_(std::move(disk)), name_(std::move(name)) {}

    int resolve(dos::DirPath dir) override { return disk_->resolve(dir); }
    dos::DosResult<std::vector<dos::DirEntry>> list(dos::DirPath dir) override {
        return disk_->list(dir);
    }
    dos::DosResult<std::unique_ptr<dos::DiskFile>> open(dos::DirPath dir, const std::string& name,
                                                        dos::Access access,
                                                        dos::Disposition disposition) override {
        auto file = disk_->open(dir, name, access, disposition);
        if (!file || name != name_) return file;
        return std::make_unique<Unreadable>(std::move(*file));
    }
    int make_directory(dos::DirPath dir, const std::string& name) override {
        return disk_->make_directory(dir, name);
    }
    std::optional<std::filesystem::path> host_path(dos::DirPath dir,
                                                   const std::string& name) override {
        return disk_->host_path(dir, name);
    }

  private:
    class Unreadable final : public dos::DiskFile {
      public:
        explicit Unreadable(std::unique_ptr<dos::DiskFile> file) : file_(std::move(file)) {}
        dos::DosResult<size_t> read(std::span<std::byte>) override {
            return dos::DosFailure{dos::dos_error_from_errno(EIO)};
        }
        dos::DosResult<size_t> write(std::span<const std::byte> data) override {
            return file_->write(data);
        }
        dos::DosResult<int64_t> seek(int64_t offset, int whence) override {
            return file_->seek(offset, whence);
        }
        int truncate_here() override { return file_->truncate_here(); }
        int close() override { return file_->close(); }
        std::string why_failed() const override { return dos::host_error_text(EIO); }

      private:
        std::unique_ptr<dos::DiskFile> file_;
    };

    std::unique_ptr<dos::Disk> disk_;
    std::string name_;
};

}  // namespace pc::test
