#include "dos/listing_cache.h"

#include <sys/inotify.h>
#include <sys/vfs.h>

#include <algorithm>
#include <iterator>

namespace pc::dos {

namespace {

// Bounds on what is kept, so that a walk over a huge tree cannot grow the process without end.
constexpr size_t kMaxDirectories = 512;
constexpr size_t kMaxEntries = 32768;

// Every change that can alter a listing of names or whether the directory may be written.
constexpr uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Change notices come from this kernel's own file operations: a file system that other
// machines or a user-space server change as well tells nothing of those changes.
bool changes_are_noticed(const std::string& dir) {
    struct statfs fs {};
    if (::statfs(dir.c_str(), &fs) != 0) return false;
    constexpr unsigned long kRemote[] = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x65735546,  // FUSE
        0x01021997,  // 9P
        0x00C36400,  // Ceph
        0x5346414F,  // AFS
        0x564C,      // NCP
        0x47504653,  // GPFS
        0x0BD00BD0,  // Lustre
    };
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(kRemote), std::end(kRemote), type) == std::end(kRemote);
}

std::string parent_of(const std::string& dir) {
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : dir.substr(0, slash);
}

}  // namespace

ListingCache::ListingCache(std::string root, ChangeNotices::Delivery delivery)
    : root_(std::move(root)), delivery_(delivery) {}

void ListingCache::refresh() {
    if (!notices_ || nodes_.empty()) return;
    for (const ChangeNotices::Notice& notice : notices_->take()) {
        if (notice.mask & IN_Q_OVERFLOW) {  // notices were lost: nothing kept can be trusted
            drop(root_);
            continue;
        }
        const auto watched = by_watch_.find(notice.watch);
        if (watched == by_watch_.end()) continue;  // a directory no longer kept
        const std::string dir = watched->second;
        Node& node = nodes_.at(dir);
        const bool about_an_entry = !notice.name.empty();
        if (about_an_entry && (notice.mask & IN_ATTRIB)) continue;  // an entry's, not names
        if (about_an_entry && (notice.mask & IN_CREATE)) {
            auto& own = node.own_creations;
            if (const auto it = std::find(own.begin(), own.end(), notice.name); it != own.end()) {
                own.erase(it);
                continue;
            }
        }
        drop(dir);
    }
}

ListingCache::Node* ListingCache::node(const std::string& dir) {
    if (last_node_ != nullptr && *last_dir_ == dir) return last_node_;
    const auto it = nodes_.find(dir);
    if (it == nodes_.end()) return nullptr;
    last_dir_ = &it->first;
    last_node_ = &it->second;
    return last_node_;
}

ListingCache::Entries ListingCache::find(const std::string& dir) {
    Node* node = this->node(dir);
    if (node == nullptr || !node->entries) return nullptr;
    node->last_use = ++uses_;
    return node->entries;
}

bool ListingCache::watch(const std::string& dir) {
    // Made when first needed: many disks of a set are never looked at.
    if (!notices_ && !notices_failed_) {
        notices_ = std::make_unique<ChangeNotices>(delivery_);
        if (!notices_->valid()) {
            notices_.reset();
            notices_failed_ = true;
        }
    }
    if (!notices_) return false;
    if (dir != root_) {
        const auto parent = nodes_.find(parent_of(dir));
        if (parent == nodes_.end() || !parent->second.entries) return false;
    }
    if (!changes_are_noticed(dir)) return false;
    const int wd = notices_->watch(dir, kWatched);
    if (wd < 0) return false;  // out of watches, or not a directory after all
    if (const auto other = by_watch_.find(wd); other != by_watch_.end() && other->second != dir) {
        // The same directory kept under another path: that path is old news, but the watch
        // now serves this one.
        const std::string old = other->second;
        nodes_.at(old).watch = -1;
        by_watch_.erase(other);
        drop(old);
    }
    Node& node = nodes_[dir];
    if (node.watch >= 0 && node.watch != wd) {  // a directory since replaced under this path
        notices_->unwatch(node.watch);
        by_watch_.erase(node.watch);
    }
    node.watch = wd;
    node.kept_as = ++watches_;
    by_watch_[wd] = dir;
    return true;
}

void ListingCache::store(const std::string& dir, Entries entries) {
    Node* found = node(dir);
    if (found == nullptr) return;
    Node& node = *found;
    if (node.entries) entry_count_ -= node.entries->size();
    entry_count_ += entries->size();
    node.entries = std::move(entries);
    node.last_use = ++uses_;
    trim();
}

void ListingCache::forget(const std::string& dir) {
    drop(dir);
}

void ListingCache::add(const std::string& dir, DirEntry entry) {
    Node* found = node(dir);
    if (found == nullptr || !found->entries) return;
    Node& node = *found;
    auto& entries = node.entries;
    const auto at =
        std::lower_bound(entries->begin(), entries->end(), entry.name,
                         [](const DirEntry& e, const std::string& name) { return e.name < name; });
    if (at != entries->end() && at->name == entry.name) {
        drop(dir);  // not what the caller said it made: read the directory again
        return;
    }
    // A reader may still hold the listing as it was; it keeps that one.
    const auto offset = at - entries->begin();
    if (entries.use_count() > 1) entries = std::make_shared<std::vector<DirEntry>>(*entries);
    node.own_creations.push_back(entry.host_name);
    entries->insert(entries->begin() + offset, std::move(entry));
    ++entry_count_;
    trim();
}

uint64_t ListingCache::kept_as(const std::string& dir) {
    const Node* found = node(dir);
    return found != nullptr && found->entries ? found->kept_as : 0;
}

std::optional<bool> ListingCache::writable(const std::string& dir) {
    const Node* found = node(dir);
    if (found == nullptr) return std::nullopt;
    return found->writable;
}

void ListingCache::set_writable(const std::string& dir, bool writable) {
    if (Node* found = node(dir)) found->writable = writable;
}

void ListingCache::drop(const std::string& dir) {
    const std::string prefix = dir.ends_with('/') ? dir : dir + '/';
    for (auto it = nodes_.lower_bound(prefix);
         it != nodes_.end() && it->first.starts_with(prefix);) {
        it = erase(it);
    }
    if (const auto self = nodes_.find(dir); self != nodes_.end()) erase(self);
}

ListingCache::Nodes::iterator ListingCache::erase(Nodes::iterator node) {
    if (node->second.watch >= 0) {
        notices_->unwatch(node->second.watch);
        by_watch_.erase(node->second.watch);
    }
    if (node->second.entries) entry_count_ -= node->second.entries->size();
    if (last_node_ == &node->second) last_node_ = nullptr;
    return nodes_.erase(node);
}

void ListingCache::trim() {
    while (nodes_.size() > 1 && (nodes_.size() > kMaxDirectories || entry_count_ > kMaxEntries)) {
        auto oldest = nodes_.begin();
        for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
            if (it->second.last_use < oldest->second.last_use) oldest = it;
        }
        drop(std::string(oldest->first));
    }
}

}  // namespace pc::dos
