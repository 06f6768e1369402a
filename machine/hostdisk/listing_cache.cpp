#include "hostdisk/listing_cache.h"

#include <sys/inotify.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace pc::dos {

namespace {

// Bounds on what is kept, so that a walk over a huge tree cannot grow the process without end.
constexpr size_t kMaxDirectories = 512;
constexpr size_t kMaxEntries = 32768;

// Every change that can alter a listing of names or whether the directory may be written.
constexpr uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Local file systems: every change to them is made by this kernel, which sends its notice.
bool changes_are_noticed(unsigned long fs_type) {
    constexpr unsigned long kLocal[] = {
        0xEF53,      // ext2, ext3, ext4
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x01021994,  // tmpfs
        0xF2F52010,  // f2fs
    };
    return std::find(std::begin(kLocal), std::end(kLocal), fs_type) != std::end(kLocal);
}

constexpr size_t kLongestNotice = sizeof(inotify_event) + NAME_MAX + 1;

std::string parent_of(const std::string& dir) {
    const size_t slash = dir.rfind('/');
    return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

}  // namespace

ListingCache::ListingCache(KeptListings kept)
    : kept_(kept),
      notices_(kept == KeptListings::never ? -1 : ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

void ListingCache::refresh() {
    if (nodes_.empty()) return;
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = ::read(notices_.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // EAGAIN: nothing more has come. Anything else: notices may be lost.
            if (got < 0 && errno != EAGAIN) drop_all();
            return;
        }
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {  // notices were lost: nothing kept can be trusted
                drop_all();
                continue;
            }
            const auto watched = by_watch_.find(event.wd);
            if (watched == by_watch_.end()) continue;  // a directory no longer kept
            const bool about_an_entry = event.len > 0 && name[0] != '\0';
            if (about_an_entry && (event.mask & IN_ATTRIB)) continue;  // an entry's, not names
            if (about_an_entry && (event.mask & IN_CREATE)) {
                auto& own = nodes_.at(watched->second).own_creations;
                if (const auto it = own.find(name); it != own.end()) {
                    own.erase(it);
                    continue;
                }
            }
            drop(std::string(watched->second));
        }
        // The kernel hands out every notice that fits: with room left for the longest one, the
        // queue was empty when read, so another read would only say so.
        if (static_cast<size_t>(got) + kLongestNotice <= buffer.size()) return;
    }
}

const HostListing* ListingCache::find(const std::string& dir) {
    const auto it = nodes_.find(dir);
    if (it == nodes_.end() || !it->second.listing) return nullptr;
    return &*it->second.listing;
}

bool ListingCache::watch(const std::string& dir, int fd, unsigned long fs_type) {
    if (!notices_.valid()) return false;
    drop(dir);  // what was kept under this path before
    if (nodes_.size() >= kMaxDirectories || entry_count_ >= kMaxEntries) drop_all();
    if (dir != ".") {
        const auto parent = nodes_.find(parent_of(dir));
        if (parent == nodes_.end() || !parent->second.listing) return false;
    }
    if (kept_ == KeptListings::where_noticed && !changes_are_noticed(fs_type)) return false;
    // The directory that was opened, whatever its path names by now.
    std::array<char, 32> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", fd);
    int wd = ::inotify_add_watch(notices_.get(), self.data(), kWatched);
    if (wd >= 0 && by_watch_.contains(wd)) {
        // The same directory kept under another path, which no longer means it: dropping that
        // takes the watch away too.
        drop(std::string(by_watch_.at(wd)));
        wd = ::inotify_add_watch(notices_.get(), self.data(), kWatched);
    }
    if (wd < 0) return false;  // out of watches, or no /proc
    nodes_[dir].watch = wd;
    by_watch_[wd] = dir;
    return true;
}

const HostListing* ListingCache::store(const std::string& dir, HostListing& listing) {
    const auto it = nodes_.find(dir);
    if (it == nodes_.end()) return nullptr;
    if (listing.has_links) {
        drop(dir);
        return nullptr;
    }
    entry_count_ += listing.entries.size();
    it->second.listing = std::move(listing);
    return &*it->second.listing;
}

void ListingCache::add(const std::string& dir, DirEntry entry) {
    const auto it = nodes_.find(dir);
    if (it == nodes_.end() || !it->second.listing) return;
    auto& entries = it->second.listing->entries;
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), entry.name,
                         [](const DirEntry& e, const std::string& name) { return e.name < name; });
    if (at != entries.end() && at->name == entry.name) {
        drop(dir);  // it takes an alias's place: the others' aliases change
        return;
    }
    it->second.own_creations.insert(entry.host_name);
    entries.insert(at, std::move(entry));
    ++entry_count_;
}

void ListingCache::drop(const std::string& dir) {
    const auto forget = [this](std::map<std::string, Node>::iterator it) {
        if (it->second.watch >= 0) {
            ::inotify_rm_watch(notices_.get(), it->second.watch);
            by_watch_.erase(it->second.watch);
        }
        if (it->second.listing) entry_count_ -= it->second.listing->entries.size();
        return nodes_.erase(it);
    };
    if (dir == ".") {
        drop_all();
        return;
    }
    const std::string prefix = dir + '/';
    for (auto it = nodes_.lower_bound(prefix);
         it != nodes_.end() && it->first.starts_with(prefix);) {
        it = forget(it);
    }
    if (const auto self = nodes_.find(dir); self != nodes_.end()) forget(self);
}

void ListingCache::drop_all() {
    for (const auto& [dir, node] : nodes_) {
        if (node.watch >= 0) ::inotify_rm_watch(notices_.get(), node.watch);
    }
    nodes_.clear();
    by_watch_.clear();
    entry_count_ = 0;
}

}  // namespace pc::dos
