// A host directory as a disk. Every host lookup is made below a descriptor of the mount root
// in one call that the kernel confines (links are followed only where they stay below the
// root, and never when they name their target by an absolute path), so no path that a program
// gives, and no change on the host while it runs, leads out of the directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include "dos/descriptor.h"
#include "dos/directory_names.h"
#include "dos/disk.h"
#include "hostdisk/host_listing.h"
#include "hostdisk/listing_cache.h"

namespace pc::dos {

class HostDirectoryDisk : public Disk {
  public:
    // The directory at `path`; the error is one line for the user. `kept`: whether listings of
    // names are kept between lookups (listing_cache.h).
    static std::variant<std::unique_ptr<HostDirectoryDisk>, std::string> at(
        const std::filesystem::path& path, bool read_only,
        KeptListings kept = KeptListings::checked);

    int resolve(DirPath dir) override;
    DosResult<std::vector<DirEntry>> list(DirPath dir) override;
    DosResult<std::unique_ptr<DiskFile>> open(DirPath dir, const std::string& name, Access access,
                                              Disposition disposition) override;
    int make_directory(DirPath dir, const std::string& name) override;
    std::optional<std::filesystem::path> host_path(DirPath dir, const std::string& name) override;
    // Closes the root's descriptor; the next call opens the mount path again, and a directory
    // found there in place of the one before is a new disk: nothing kept of the old one counts.
    void release_host() override;

  protected:
    HostDirectoryDisk(Descriptor root, std::filesystem::path mount_path,
                      std::filesystem::path root_path, bool read_only, KeptListings kept);

  private:
    // The root's descriptor, opened again at the mount path after a release: kOk or a DOS
    // error (21 when nothing can be opened there any more).
    int root(int& fd);
    // Walks from the root down `dir`: `relative` is where it ends below the root ("." for the
    // root) and, when `listing` is asked for, its listing of names. kOk or a DOS error.
    int walk(DirPath dir, std::string& relative, const KeptListing** listing);
    // The listing of names of the directory `relative`, kept and still current, or read now.
    int listing_of(const std::string& relative, const KeptListing*& out);
    // The entry `name` of `listing` (of `relative`), or null. An unsettled listing is read
    // again first unless the host call that follows checks the answer: an entry under its own
    // host name, or none where the caller makes the name so that the host refuses one there
    // (`absence_checked`). `listing` may then point at the listing read anew.
    int entry_of(const std::string& relative, const KeptListing*& listing, const std::string& name,
                 bool absence_checked, const DirEntry*& entry);
    // Reads the directory `relative` from the host, with its stamp as it was just before.
    int read_directory(const std::string& relative, Detail detail, HostListing& listing,
                       DirectoryStamp& stamp, bool& is_settled);
    // Keeps what was read, or holds it in `read_now_` when it may not be kept.
    const KeptListing* keep(const std::string& relative, HostListing& listing,
                            const DirectoryStamp& stamp, bool is_settled);
    // The stamp of the directory `relative` now: kOk, or a DOS error (3 for one no longer there).
    int stamp_of(const std::string& relative, DirectoryStamp& out);
    // Opens the existing file `relative` for `access`, emptied when `truncate`.
    DosResult<std::unique_ptr<DiskFile>> open_file(const std::string& relative, Access access,
                                                   bool truncate);
    DosResult<std::unique_ptr<DiskFile>> open_once(DirPath dir, const std::string& name,
                                                   Access access, Disposition disposition,
                                                   bool& listing_was_wrong);

    Descriptor root_;                   // invalid between a release and the next call
    std::filesystem::path mount_path_;  // absolute, as mounted: where the root is opened again
    dev_t root_device_ = 0;
    ino_t root_inode_ = 0;
    std::filesystem::path root_path_;
    bool read_only_;
    ListingCache kept_;
    KeptListing read_now_;  // the last listing read and not kept
    // The short names of each directory listed (by its path below the root), for as long as
    // the disk is this directory.
    std::unordered_map<std::string, DirectoryNames> names_;
};

}  // namespace pc::dos
