// A host directory as a disk: its listings as directory.h gives them, its files as host files,
// every path kept inside the directory.
#pragma once

#include "dos/disk.h"
#include "dos/host_file.h"
#include "dos/listing_cache.h"

namespace pc::dos {

class HostDirectoryDisk final : public Disk {
  public:
    explicit HostDirectoryDisk(std::filesystem::path canonical_root);

    std::string root() const override { return root_.native(); }
    bool read_only() const override { return false; }
    std::optional<std::vector<DirEntry>> list(const std::string& dir) const override;
    void refresh_listings() const override;
    EntryList list_names(const std::string& dir) const override;
    std::optional<DirEntry> detail(const std::string& dir, const DirEntry& entry) const override;
    const std::string* walked(std::span<const std::string> parts) const override;
    void remember_walk(std::span<const std::string> parts, const std::string& path) const override;
    int open(const std::string& dir, const DirEntry& entry, Access access, bool truncate,
             std::unique_ptr<DiskFile>& out) override;
    int create(const std::string& dir, const std::string& name, Access access,
               std::unique_ptr<DiskFile>& out) override;
    int make_directory(const std::string& dir, const std::string& name) override;
    std::optional<std::filesystem::path> host_path(const std::string& path) const override {
        return path;
    }

  private:
    // Not a DOS error: open_beneath could not decide, and the caller checks the path itself.
    static constexpr int kNoFastPath = -1;
    // Opens `path` (the root or below it) with POSIX `flags`, the kernel keeping every step of
    // the lookup below the root: kOk, a DOS error number, or kNoFastPath.
    int open_beneath(const std::string& path, int flags, Descriptor& out) const;
    // The same for `relative` below the open directory `at`, kept below that directory.
    int open_below(int at, const char* relative, int flags, Descriptor& out) const;
    // Opens `path` (below the root) with POSIX `flags`, never following a link out of the root.
    int open_inside(const std::string& path, int flags, std::unique_ptr<DiskFile>& out);
    // Opens `name` in `dir` the same way, by the name alone where `dir` is held open.
    int open_in(const std::string& dir, const std::string& name, int flags,
                std::unique_ptr<DiskFile>& out);
    // `dir` held open while its listing is kept, or -1.
    int directory_handle(const std::string& dir);
    bool writable_directory(const std::string& dir);
    // Whether `listing`, read from `dir` after `watched` = ListingCache::watch, may be kept;
    // a listing that may not be stops being watched.
    bool may_keep(const std::string& dir, bool watched, const DirectoryListing& listing) const;
    // After making `name` in `dir`: the kept listing of `dir` gains it.
    void made(const std::string& dir, const std::string& name, uint8_t attrib);

    std::filesystem::path root_;
    Descriptor root_handle_;  // the root itself, for lookups that the kernel keeps below it
    std::shared_ptr<CloseQueue> closes_;  // for the files opened below it
    mutable ListingCache listings_;
    // The directory last opened in. A tree copy opens every file of a directory in turn: by
    // name in the open directory, the kernel looks up one name instead of the whole path.
    // Kept no longer than the directory's listing, so a change of what its path names is seen.
    struct HeldDirectory {
        uint64_t kept_as = 0;  // as ListingCache::kept_as said when it was opened
        Descriptor fd;
    };
    HeldDirectory held_;
    // The last walk down from the root, while the listing where it ended is kept: that one is
    // kept only below kept listings, so the same number means the same steps on the way.
    struct Walk {
        std::vector<std::string> parts;
        std::string path;
        uint64_t kept_as = 0;  // as ListingCache::kept_as said of `path`
    };
    mutable Walk last_walk_;
};

}  // namespace pc::dos
