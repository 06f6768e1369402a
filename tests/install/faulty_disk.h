// A disk that makes one chosen host call fail, as a failing host would make it fail: the
// error that the call's errno becomes on a host directory disk. Every call of each kind is
// counted, so that a walk can fail each one in turn.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dos/disk.h"
#include "dos/dos.h"
#include "hostdisk/host_file.h"

namespace install_test {

// The kinds of call a disk makes of its host. A listing is any reading of a directory (a
// search, or the walk to a path).
enum class HostCall { create, make_directory, open, read, write, close, list };
inline constexpr size_t kHostCallKinds = 7;

inline const char* name_of(HostCall call) {
    static constexpr std::array<const char*, kHostCallKinds> kNames = {
        "create", "mkdir", "open", "read", "write", "close", "listing"};
    return kNames[static_cast<size_t>(call)];
}

// Which call fails, with which errno; and how many of each kind were made.
struct FaultPlan {
    std::optional<HostCall> call;  // none: a clean run, only counted
    int nth = 0;                   // counted from 0 over every disk that shares the plan
    int error = 0;                 // the host's errno
    std::array<int, kHostCallKinds> seen{};
    bool hit = false;

    // Counts a call of `kind`: whether it is the one to fail.
    bool fails(HostCall kind) {
        const int index = seen[static_cast<size_t>(kind)]++;
        if (call != kind || index != nth) return false;
        hit = true;
        return true;
    }
    int dos_error() const { return pc::dos::dos_error_from_errno(error); }
    pc::dos::DosFailure failure() const { return {dos_error()}; }
};

class FaultyDisk final : public pc::dos::Disk {
  public:
    FaultyDisk(std::unique_ptr<pc::dos::Disk> disk, FaultPlan& plan)
        : disk_(std::move(disk)), plan_(plan) {}

    int resolve(pc::dos::DirPath dir) override {
        if (plan_.fails(HostCall::list)) return plan_.dos_error();
        return disk_->resolve(dir);
    }
    pc::dos::DosResult<std::vector<pc::dos::DirEntry>> list(pc::dos::DirPath dir) override {
        if (plan_.fails(HostCall::list)) return plan_.failure();
        return disk_->list(dir);
    }
    pc::dos::DosResult<std::unique_ptr<pc::dos::DiskFile>> open(
        pc::dos::DirPath dir, const std::string& name, pc::dos::Access access,
        pc::dos::Disposition disposition) override {
        const bool create = disposition == pc::dos::Disposition::create_or_truncate;
        if (plan_.fails(create ? HostCall::create : HostCall::open)) return plan_.failure();
        auto file = disk_->open(dir, name, access, disposition);
        if (!file) return file;
        return std::make_unique<FaultyFile>(std::move(*file), plan_);
    }
    int make_directory(pc::dos::DirPath dir, const std::string& name) override {
        if (plan_.fails(HostCall::make_directory)) return plan_.dos_error();
        return disk_->make_directory(dir, name);
    }
    std::optional<std::filesystem::path> host_path(pc::dos::DirPath dir,
                                                   const std::string& name) override {
        return disk_->host_path(dir, name);
    }

  private:
    class FaultyFile final : public pc::dos::DiskFile {
      public:
        FaultyFile(std::unique_ptr<pc::dos::DiskFile> file, FaultPlan& plan)
            : file_(std::move(file)), plan_(plan) {}
        pc::dos::DosResult<size_t> read(std::span<std::byte> buffer) override {
            if (plan_.fails(HostCall::read)) return failed();
            return file_->read(buffer);
        }
        pc::dos::DosResult<size_t> read_some(std::span<std::byte> buffer) override {
            if (plan_.fails(HostCall::read)) return failed();
            return file_->read_some(buffer);
        }
        // The host's words for the failure made here, as a host file gives them.
        std::string why_failed() const override {
            return failed_ ? pc::dos::host_error_text(plan_.error) : file_->why_failed();
        }
        // A host write that fails writes nothing, and answers as a host file's write does.
        pc::dos::DosResult<size_t> write(std::span<const std::byte> data) override {
            if (plan_.fails(HostCall::write)) return pc::dos::failed_write(plan_.error, 0);
            return file_->write(data);
        }
        pc::dos::DosResult<int64_t> seek(int64_t offset, int whence) override {
            return file_->seek(offset, whence);
        }
        int truncate_here() override { return file_->truncate_here(); }
        // The descriptor is gone either way; the failure says the data may not have arrived.
        int close() override {
            const int error = file_->close();
            if (plan_.fails(HostCall::close)) return plan_.dos_error();
            return error;
        }

      private:
        pc::dos::DosFailure failed() {
            failed_ = true;
            return plan_.failure();
        }

        std::unique_ptr<pc::dos::DiskFile> file_;
        FaultPlan& plan_;
        bool failed_ = false;
    };

    std::unique_ptr<pc::dos::Disk> disk_;
    FaultPlan& plan_;
};

}  // namespace install_test
