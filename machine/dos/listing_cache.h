// Listings of names of host directories, kept between path resolutions. Every DOS path is
// resolved by walking its directories from the root, so without them a program that opens many
// files reads and sorts each directory on the way again for every one.
//
// A kept directory is watched through the kernel's change notices, so a listing is dropped as
// soon as anything changes it, whoever does it; `refresh` reads the notices that came, and runs
// before every walk. A directory is kept only below a kept parent, and a dropped directory takes
// the ones below it along: any change that gives a kept path another meaning is a change in a
// watched directory on the way. Without change notices, or on a file system that others change
// too (a network share, a user-space file system), nothing is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dos/change_notices.h"
#include "dos/directory.h"

namespace pc::dos {

class ListingCache {
  public:
    using Entries = std::shared_ptr<std::vector<DirEntry>>;

    // `root` is the one directory kept without a kept parent.
    explicit ListingCache(std::string root,
                          ChangeNotices::Delivery delivery = ChangeNotices::Delivery::ring);

    // Drops what the host changed since the last call.
    void refresh();
    // The kept listing of `dir`, or null.
    Entries find(const std::string& dir);
    // Starts keeping `dir`, if it can be kept: true when the caller should now read it and
    // `store` what it read. Changes from now on drop it again.
    bool watch(const std::string& dir);
    void store(const std::string& dir, Entries entries);
    // After the layer itself made `entry` in `dir`: the kept listing gains it, and the notice of
    // that creation does not drop it.
    void add(const std::string& dir, DirEntry entry);
    // Stops keeping `dir` and what lies below it.
    void forget(const std::string& dir);
    // While `dir`'s listing is kept, a number that no other keeping of any directory shares;
    // else 0. The same number later means that `dir` names the same host directory as then.
    uint64_t kept_as(const std::string& dir);

    // Whether `dir` may be written, as found while its listing was kept.
    std::optional<bool> writable(const std::string& dir);
    void set_writable(const std::string& dir, bool writable);

  private:
    struct Node {
        int watch = -1;
        Entries entries;  // null until stored
        std::optional<bool> writable;
        std::vector<std::string> own_creations;  // names whose notices are still to come
        uint64_t last_use = 0;
        uint64_t kept_as = 0;
    };
    using Nodes = std::map<std::string, Node>;

    // The node of `dir`, or null. A walk and the open that follows it ask about the same
    // directory several times over: the last one found is compared first, as a whole path,
    // before the search down the tree that compares many.
    Node* node(const std::string& dir);
    void drop(const std::string& dir);  // with everything below it
    Nodes::iterator erase(Nodes::iterator node);
    void trim();

    std::string root_;
    ChangeNotices::Delivery delivery_;
    std::unique_ptr<ChangeNotices> notices_;  // made when first needed
    bool notices_failed_ = false;             // the host gives no change notices: nothing is kept
    Nodes nodes_;
    const std::string* last_dir_ = nullptr;  // the key of `last_node_`
    Node* last_node_ = nullptr;
    std::unordered_map<int, std::string> by_watch_;
    size_t entry_count_ = 0;
    uint64_t uses_ = 0;
    uint64_t watches_ = 0;
};

}  // namespace pc::dos
