// A host directory as a disk. Every host lookup is made below a descriptor of the mount root
// in one call that the kernel confines (links are followed only where they stay below the
// root, and never when they name their target by an absolute path), so no path that a program
// gives, and no change on the host while it runs, leads out of the directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "dos/descriptor.h"
#include "dos/disk.h"
#include "hostdisk/host_listing.h"
#include "hostdisk/listing_cache.h"

namespace pc::dos {

class HostDirectoryDisk : public Disk {
  public:
    // The directory at `path`; the error is one line for the user. `kept`: where listings of
    // names are kept between lookups (listing_cache.h).
    static std::variant<std::unique_ptr<HostDirectoryDisk>, std::string> at(
        const std::filesystem::path& path, bool read_only,
        KeptListings kept = KeptListings::where_noticed);

    int resolve(DirPath dir) override;
    DosResult<std::vector<DirEntry>> list(DirPath dir) override;
    DosResult<std::unique_ptr<DiskFile>> open(DirPath dir, const std::string& name, Access access,
                                              Disposition disposition) override;
    int make_directory(DirPath dir, const std::string& name) override;
    std::optional<std::filesystem::path> host_path(DirPath dir, const std::string& name) override;

  protected:
    HostDirectoryDisk(Descriptor root, std::filesystem::path root_path, bool read_only,
                      KeptListings kept);

  private:
    // Walks from the root down `dir`: `relative` is where it ends below the root ("." for the
    // root) and, when `listing` is asked for, its listing of names. kOk or a DOS error.
    int walk(DirPath dir, std::string& relative, const HostListing** listing);
    // The listing of names of `relative`, kept or read now; null with `error` set.
    const HostListing* listing_of(const std::string& relative, int& error);
    // Reads the directory `relative` from the host, watched first where it is not kept yet and
    // may be (`watched` says so): a change while it is read then drops it again.
    int read_directory(const std::string& relative, Detail detail, HostListing& listing,
                       bool& watched);
    // Opens the existing file `relative` for `access`, emptied when `truncate`.
    DosResult<std::unique_ptr<DiskFile>> open_file(const std::string& relative, Access access,
                                                   bool truncate);

    Descriptor root_;
    std::filesystem::path root_path_;
    bool read_only_;
    ListingCache kept_;
    HostListing read_now_;  // the last listing read and not kept
};

}  // namespace pc::dos
