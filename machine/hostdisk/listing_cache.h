// Listings of names of host directories, kept by the host-directory disk between lookups: every
// DOS path is found by walking its directories from the root, so without them a program that
// opens many files reads and sorts each directory on the way again for every one.
//
// A kept listing carries the stamp of its directory as it was just before the listing was read:
// device, inode, mode, owner and modification and change times to the nanosecond. Every lookup
// takes the stamp again (one status call per directory on the way, on any file system: no
// change notices are needed, none are held, and none has to be closed at exit) and reads the
// directory again when it differs. A change to a directory's names sets its modification time
// to "now", so it changes the stamp, except for a change within the same timestamp tick as the
// stamp itself. A listing whose directory changed within kSettleTime before it was read is
// therefore unsettled: what it says is trusted only where the host call that follows checks it
// (a file or directory there under its own name), and anything else (no such entry, an alias,
// a name in another case) reads the directory again first. The listing the disk updates for its
// own creations is unsettled in the same way.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <map>
#include <string>

#include "hostdisk/host_listing.h"

namespace pc::dos {

// Where listings are kept.
enum class KeptListings {
    checked,  // kept, and checked against the directory's stamp before each use
    never,    // nowhere: every lookup reads the host again
};

// What identifies a directory and its last change.
struct DirectoryStamp {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    timespec modified{};
    timespec changed{};

    static DirectoryStamp of(const struct stat& st);
    bool operator==(const DirectoryStamp& other) const;
};

// How long after its directory last changed a listing is unsettled: longer than the timestamp
// tick of every file system the host may mount (FAT keeps modification times to 2 seconds), and
// the clock of a file server may be a little off ours.
inline constexpr time_t kSettleTime = 3;

// The host's real-time clock as file timestamps take it (the coarse clock, which may lag the
// precise one by a tick).
timespec timestamp_clock();

// Whether a directory with stamp `stamp`, taken at `now` (timestamp_clock, read before the
// stamp), has been still long enough that any later change gives it another stamp.
bool settled(const DirectoryStamp& stamp, const timespec& now);

struct KeptListing {
    HostListing listing;
    DirectoryStamp stamp;
    bool settled = false;  // what it says may be trusted without a host call that checks it
};

class ListingCache {
  public:
    explicit ListingCache(KeptListings kept = KeptListings::checked) : kept_(kept) {}

    // The kept listing of `dir` (a path below the root, "." for the root) if the directory's
    // stamp is still `now`, else null (and what was kept of it is dropped).
    const KeptListing* find(const std::string& dir, const DirectoryStamp& now);
    // Keeps the listing of `dir` read with `stamp` (one with links is not kept: what they lead
    // to changes unseen). The listing kept (moved from `listing`), or null with `listing` left.
    const KeptListing* store(const std::string& dir, HostListing& listing,
                             const DirectoryStamp& stamp, bool is_settled);
    // After the disk itself made `entry` in `dir`, which then had the stamp `after`: the kept
    // listing gains it, unsettled (a change by another in the same tick would not show).
    void add(const std::string& dir, DirEntry entry, const DirectoryStamp& after);
    // Stops keeping `dir` and what lies below it.
    void forget(const std::string& dir);
    void clear();

  private:
    KeptListings kept_;
    std::map<std::string, KeptListing> listings_;
    size_t entry_count_ = 0;
};

}  // namespace pc::dos
