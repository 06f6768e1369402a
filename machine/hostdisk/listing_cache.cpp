#include "hostdisk/listing_cache.h"

#include <algorithm>

namespace pc::dos {

namespace {

// Bounds on what is kept, so that a walk over a huge tree cannot grow the process without end.
constexpr size_t kMaxDirectories = 512;
constexpr size_t kMaxEntries = 65536;

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

DirectoryStamp DirectoryStamp::of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_mode, st.st_uid, st.st_gid, st.st_mtim, st.st_ctim};
}

bool DirectoryStamp::operator==(const DirectoryStamp& other) const {
    return device == other.device && inode == other.inode && mode == other.mode &&
           owner == other.owner && group == other.group && modified == other.modified &&
           changed == other.changed;
}

timespec timestamp_clock() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool settled(const DirectoryStamp& stamp, const timespec& now) {
    // Only the modification time counts: every change to the names sets it to the time of the
    // change, while the change time also moves for the owner and mode, which the stamp holds
    // whole. (Setting a modification time back moves the change time to now.)
    return stamp.modified.tv_sec + kSettleTime < now.tv_sec;
}

const KeptListing* ListingCache::find(const std::string& dir, const DirectoryStamp& now) {
    const auto it = listings_.find(dir);
    if (it == listings_.end()) return nullptr;
    if (it->second.stamp == now) return &it->second;
    // Only this one: each directory below has a stamp of its own.
    entry_count_ -= it->second.listing.entries.size();
    listings_.erase(it);
    return nullptr;
}

const KeptListing* ListingCache::store(const std::string& dir, HostListing& listing,
                                       const DirectoryStamp& stamp, bool is_settled) {
    forget(dir);
    if (kept_ == KeptListings::never || listing.has_links) return nullptr;
    if (listings_.size() >= kMaxDirectories || entry_count_ >= kMaxEntries) clear();
    entry_count_ += listing.entries.size();
    KeptListing& kept = listings_[dir];
    kept = KeptListing{std::move(listing), stamp, is_settled};
    return &kept;
}

void ListingCache::add(const std::string& dir, DirEntry entry, const DirectoryStamp& after) {
    const auto it = listings_.find(dir);
    if (it == listings_.end()) return;
    auto& entries = it->second.listing.entries;
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), entry.name,
                         [](const DirEntry& e, const std::string& name) { return e.name < name; });
    if (at != entries.end() && at->name == entry.name) {
        forget(dir);  // a name the kept listing has already: read it again rather than guess
        return;
    }
    entries.insert(at, std::move(entry));
    ++entry_count_;
    it->second.stamp = after;
    it->second.settled = false;
}

void ListingCache::forget(const std::string& dir) {
    const auto erase = [this](std::map<std::string, KeptListing>::iterator it) {
        entry_count_ -= it->second.listing.entries.size();
        return listings_.erase(it);
    };
    if (dir == ".") {
        clear();
        return;
    }
    const std::string prefix = dir + '/';
    for (auto it = listings_.lower_bound(prefix);
         it != listings_.end() && it->first.starts_with(prefix);) {
        it = erase(it);
    }
    if (const auto self = listings_.find(dir); self != listings_.end()) erase(self);
}

void ListingCache::clear() {
    listings_.clear();
    entry_count_ = 0;
}

}  // namespace pc::dos
