// Listings of names of host directories, kept by the host-directory disk between lookups: every
// DOS path is found by walking its directories from the root, so without them a program that
// opens many files reads and sorts each directory on the way again for every one.
//
// A kept directory is watched through the kernel's change notices (inotify, read without
// blocking before every lookup), and any change to its names drops it with everything below
// it. A directory is kept only below a kept parent, so any change that gives a kept path
// another meaning is a change in a watched directory on the way. Only file systems whose every
// change passes through this kernel are trusted for it (local ones); on any other nothing is
// kept, unless the disk's owner asks otherwise.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "dos/descriptor.h"
#include "hostdisk/host_listing.h"

namespace pc::dos {

// Where listings are kept.
enum class KeptListings {
    where_noticed,  // on the file systems whose every change this kernel notices
    always,         // on any file system: for a host whose changes all come through this kernel
    never,          // nowhere: every lookup reads the host again
};

class ListingCache {
  public:
    explicit ListingCache(KeptListings kept = KeptListings::where_noticed);

    // Drops what the host changed since the last call.
    void refresh();
    // The kept listing of `dir` (a path below the root, "." for the root), or null.
    const HostListing* find(const std::string& dir);
    // Starts watching `dir`, open as `fd` on a file system of type `fs_type` (statfs's
    // f_type), if it may be kept: true when the caller should `store` the listing it now
    // reads. Changes from now on drop it again.
    bool watch(const std::string& dir, int fd, unsigned long fs_type);
    // Keeps the listing of a watched directory (one with links is not kept: what they lead to
    // changes unseen). The listing kept (moved from `listing`), or null with `listing` left.
    const HostListing* store(const std::string& dir, HostListing& listing);
    // After the disk itself made `entry` in `dir`: the kept listing gains it, and the notice
    // of that creation does not drop it.
    void add(const std::string& dir, DirEntry entry);
    // Stops keeping `dir` and what lies below it.
    void forget(const std::string& dir) { drop(dir); }

  private:
    struct Node {
        int watch = -1;
        std::optional<HostListing> listing;        // none until stored
        std::multiset<std::string> own_creations;  // host names whose notices are still to come
    };

    void drop(const std::string& dir);  // with everything below it
    void drop_all();

    KeptListings kept_;
    Descriptor notices_;  // invalid: the host gives no change notices, and nothing is kept
    std::map<std::string, Node> nodes_;
    std::unordered_map<int, std::string> by_watch_;
    size_t entry_count_ = 0;
};

}  // namespace pc::dos
