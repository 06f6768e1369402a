/*
 * Keeps a disk's directories and files in memory, as a tree of name maps under one root. Opening a
 * file gives an object with its own position that shares the bytes with the tree and with other
 * opens, so a write through one is seen by the rest. File bytes are counted against one capacity,
 * held in a record that the disk and its open files share. When there is a store, a changed file
 * is handed to it on close and a new directory before it enters the tree, while content loaded
 * through the add functions goes into the tree without the store being told.
 */
#include "dos/memory_disk.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "dos/code_page.h"
#include "dos/dos.h"
#include "dos/names.h"

namespace pc::dos {

// The capacity count and the store, held jointly by the disk and its open files so that both still
// exist for a file that outlives the disk. Only file bytes count: names and directories take no
// room. The rule is that used never exceeds capacity, as the subtractions below would wrap
// otherwise.
struct MemoryDisk::Shared {
    size_t capacity;
    // Not owned, and null when nothing is kept; it must live until the last changed file is
    // closed.
    Store* store;
    size_t used = 0;

    // Room for `grow` more bytes: whether the capacity allows them, counting them if so.
    bool take(size_t grow) {
        // Compared with what is left rather than as used + grow, which could overflow for a huge
        // request.
        if (grow > capacity - used) return false;
        used += grow;
        return true;
    }
    // The caller must return only bytes counted earlier, or used wraps below zero.
    void give_back(size_t shrink) { used -= shrink; }
    size_t room() const { return capacity - used; }
};

struct MemoryDisk::Contents {
    std::string path;  // as the store knows it
    std::vector<std::byte> bytes;
};

struct MemoryDisk::Directory {
    // Exactly one of the two pointers is set once an entry is complete; the other functions tell
    // files from directories by testing them.
    struct Node {
        std::shared_ptr<Contents> file;  // null for a directory
        std::unique_ptr<Directory> dir;  // null for a file
    };
    std::string path;  // as the store knows it; empty for the root
    std::map<std::string, Node, std::less<>> entries;

    // Names in the tree are in code page 437 and the store's paths in UTF-8, so the name is
    // converted here. A.TXT in the directory with path GAMES gives GAMES/A.TXT, and in the root
    // just A.TXT.
    std::string path_of(const std::string& name) const {
        const std::string utf8 = utf8_from_cp437(name);
        return path.empty() ? utf8 : path + "/" + utf8;
    }
};

namespace {

using Shared = MemoryDisk::Shared;
using Contents = MemoryDisk::Contents;

// A file of the disk at a position of its own. The contents are shared with the disk and every
// other open of the same file; what the file holds is handed to the store when it is closed.
class MemoryFile final : public DiskFile {
  public:
    // A file that was just created or emptied starts as changed, so closing it hands it to the
    // store even if nothing is written.
    MemoryFile(std::shared_ptr<Contents> contents, std::shared_ptr<Shared> shared, bool changed)
        : contents_(std::move(contents)), shared_(std::move(shared)), changed_(changed) {}

    DosResult<size_t> read(std::span<std::byte> buffer) override {
        const auto& bytes = contents_->bytes;
        // A seek may leave the position past the end; checking first keeps the subtraction below
        // from wrapping.
        if (position_ >= static_cast<int64_t>(bytes.size())) return 0;
        const auto from = static_cast<size_t>(position_);
        const size_t n = std::min(buffer.size(), bytes.size() - from);
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(from), n, buffer.begin());
        position_ += static_cast<int64_t>(n);
        return n;
    }

    DosResult<size_t> write(std::span<const std::byte> data) override {
        auto& bytes = contents_->bytes;
        const auto from = static_cast<size_t>(position_);
        // As a full disk does, the write stops where the room ends.
        const size_t limit = bytes.size() + shared_->room();
        // With capacity 100, 90 used, a file of 20 bytes and position 25, the limit is 20 + 10 =
        // 30: a write of 10 bytes stores 5, and the file grows by 10 because the gap of 5 takes
        // room too.
        const size_t n = from >= limit ? 0 : std::min(data.size(), limit - from);
        if (n == 0) return size_t{0};
        if (from + n > bytes.size()) {
            // Cannot be refused, since from + n stays within the limit worked out from the room
            // left.
            shared_->take(from + n - bytes.size());
            bytes.resize(from + n);  // a gap before `from` reads as zeros
        }
        std::copy_n(data.begin(), n, bytes.begin() + static_cast<ptrdiff_t>(from));
        position_ += static_cast<int64_t>(n);
        changed_ = true;
        return n;
    }

    DosResult<int64_t> seek(int64_t offset, int whence) override {
        const auto size = static_cast<int64_t>(contents_->bytes.size());
        const int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? size : 0;
        // Only a move to before the start fails, and it leaves the position as it was: 12 back
        // from the end of a 10-byte file would be -2. Moving past the end is allowed and changes
        // no size until a write or truncate_here.
        if (offset < 0 && base + offset < 0) return DosFailure{kInvalidFunction};
        position_ = base + offset;
        return position_;
    }

    // Sets the size to the current position, so it can lengthen a file as well as cut it. Unlike a
    // write, growth is all or nothing: without room for the whole of it, the file stays unchanged.
    int truncate_here() override {
        auto& bytes = contents_->bytes;
        const auto to = static_cast<size_t>(position_);
        if (to > bytes.size()) {
            if (!shared_->take(to - bytes.size())) return kAccessDenied;
        } else {
            shared_->give_back(bytes.size() - to);
        }
        bytes.resize(to);
        changed_ = true;
        return kOk;
    }

    int close() override {
        if (!changed_ || !shared_->store) return kOk;
        // The whole contents go to the store, including what other opens of the file have written
        // so far.
        return shared_->store->keep_file(contents_->path, contents_->bytes) ? kOk : kAccessDenied;
    }

  private:
    std::shared_ptr<Contents> contents_;
    std::shared_ptr<Shared> shared_;
    bool changed_;
    int64_t position_ = 0;
};

// The names of a '/'-separated path in UTF-8, each as a directory entry's (own_short_name);
// nothing for an empty name or one that is no valid short name.
std::optional<std::vector<std::string>> split_path(std::string_view path) {
    std::vector<std::string> names;
    while (!path.empty()) {
        // Without a slash, find gives npos and substr takes all that is left as the last name. A/B
        // gives two names, an empty path gives none, and one trailing slash adds none.
        const size_t slash = path.find('/');
        auto name = own_short_name(path.substr(0, slash));
        if (!name) return std::nullopt;
        names.push_back(std::move(*name));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return names;
}

std::optional<std::vector<std::byte>> read_host_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::byte> bytes;
    std::transform(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
                   std::back_inserter(bytes), [](char c) { return static_cast<std::byte>(c); });
    // The iterators read the stream's buffer directly and leave its state flags alone, so what
    // shows here is a file that failed to open; an empty file passes.
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes;
}

}  // namespace

// The read-only flag binds open and make_directory but not the add functions, so a read-only disk
// can still be filled.
MemoryDisk::MemoryDisk(size_t capacity, Store* store, bool read_only)
    : shared_(std::make_shared<Shared>(Shared{capacity, store})),
      root_(std::make_unique<Directory>()),
      read_only_(read_only) {}

// Defined here because deleting the root needs the complete Directory type.
MemoryDisk::~MemoryDisk() = default;

size_t MemoryDisk::used() const {
    return shared_->used;
}

// Names must match the map's keys exactly, as no case is folded here. An empty path gives the
// root; a missing name, or a file in the way, gives null.
MemoryDisk::Directory* MemoryDisk::find_directory(DirPath dir) {
    Directory* at = root_.get();
    for (const std::string& name : dir) {
        const auto found = at->entries.find(name);
        if (found == at->entries.end() || !found->second.dir) return nullptr;
        at = found->second.dir.get();
    }
    return at;
}

// Walks down from the root, making each directory that is missing and entering those that exist.
// Gives null for an invalid name or where a file has the name of a directory on the way.
MemoryDisk::Directory* MemoryDisk::make_directories(std::string_view path) {
    const auto names = split_path(path);
    if (!names) return nullptr;
    Directory* at = root_.get();
    for (const std::string& name : *names) {
        // Adds an empty node for a new name, which gets its directory just below.
        auto& node = at->entries[name];
        if (node.file) return nullptr;
        if (!node.dir) {
            node.dir = std::make_unique<Directory>();
            node.dir->path = at->path_of(name);
        }
        at = node.dir.get();
    }
    return at;
}

bool MemoryDisk::add_directory(std::string_view path) {
    return make_directories(path) != nullptr;
}

bool MemoryDisk::add_file(std::string_view path, std::vector<std::byte> contents) {
    const size_t slash = path.rfind('/');
    const std::string_view parent =
        slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    const std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto name = own_short_name(leaf);
    if (!name) return false;
    Directory* const at = make_directories(parent);
    if (!at) return false;
    // The room is taken before the entry is made: a file refused leaves no entry behind.
    const auto found = at->entries.find(*name);
    if (found != at->entries.end() && found->second.dir) return false;
    const size_t before = found != at->entries.end() ? found->second.file->bytes.size() : 0;
    // Only the difference is counted when a file is replaced: 500 bytes over 300 need 200 more,
    // and 100 over 300 give 200 back.
    if (contents.size() > before && !shared_->take(contents.size() - before)) return false;
    if (contents.size() < before) shared_->give_back(before - contents.size());
    at->entries[*name].file =
        std::make_shared<Contents>(Contents{at->path_of(*name), std::move(contents)});
    return true;
}

// Copies a host directory tree into the disk and stops at the first entry it cannot take,
// returning that entry's path, or nothing when all went in. What was added before the failure
// stays.
std::optional<std::string> MemoryDisk::add_tree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto it = fs::recursive_directory_iterator(root, ec);
    if (ec) return root.filename().string();
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = fs::relative(it->path(), root, ec).generic_string();
        if (ec) return it->path().string();
        if (it->is_directory(ec)) {
            if (!add_directory(path)) return path;
            continue;
        }
        auto contents = read_host_file(it->path());
        if (!contents || !add_file(path, std::move(*contents))) return path;
    }
    // A failed increment turns the iterator into the end one, so the loop ends as if finished and
    // only the error code tells the difference.
    if (ec) return root.filename().string();
    return std::nullopt;
}

int MemoryDisk::resolve(DirPath dir) {
    return find_directory(dir) ? kOk : kPathNotFound;
}

DosResult<std::vector<DirEntry>> MemoryDisk::list(DirPath dir) {
    const Directory* at = find_directory(dir);
    if (!at) return DosFailure{kPathNotFound};
    std::vector<DirEntry> out;
    out.reserve(at->entries.size());
    // The map keeps the names sorted, as a listing must be.
    for (const auto& [name, node] : at->entries) {
        if (node.dir) {
            out.push_back({name, name, kDirectory, 0});
        } else {
            const size_t size = node.file->bytes.size();
            // A directory entry's size has 32 bits, so a larger file is listed at the largest
            // value instead of a wrapped one.
            out.push_back(
                {name, name, kArchive, static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX))});
        }
    }
    return out;
}

DosResult<std::unique_ptr<DiskFile>> MemoryDisk::open(DirPath dir, const std::string& name,
                                                      Access access, Disposition disposition) {
    Directory* at = find_directory(dir);
    if (!at) return DosFailure{kPathNotFound};
    const bool create = disposition == Disposition::create_or_truncate;
    auto found = at->entries.find(name);
    if (found != at->entries.end()) {
        // A directory cannot be opened as a file, and on a read-only disk an existing file opens
        // only for reading.
        if (found->second.dir || (read_only_ && (create || access.write)))
            return DosFailure{kAccessDenied};
        auto& contents = found->second.file;
        if (create) {
            // The room is returned before clearing, while the old size is still known. Other opens
            // share these bytes and find the file empty too.
            shared_->give_back(contents->bytes.size());
            contents->bytes.clear();
        }
        return std::make_unique<MemoryFile>(contents, shared_, create);
    }
    if (!create) return DosFailure{kFileNotFound};
    if (read_only_ || !is_valid_short_name(name)) return DosFailure{kAccessDenied};
    auto contents = std::make_shared<Contents>(Contents{at->path_of(name), {}});
    at->entries[name].file = contents;
    return std::make_unique<MemoryFile>(std::move(contents), shared_, true);
}

int MemoryDisk::make_directory(DirPath dir, const std::string& name) {
    Directory* at = find_directory(dir);
    if (!at) return kPathNotFound;
    // A name already taken, by a file or a directory, is refused as access denied.
    if (read_only_ || at->entries.contains(name) || !is_valid_short_name(name)) {
        return kAccessDenied;
    }
    const std::string path = at->path_of(name);
    // Made only once it is kept: the disk never holds what the store refused.
    if (shared_->store && !shared_->store->keep_directory(path)) return kAccessDenied;
    auto& node = at->entries[name];
    node.dir = std::make_unique<Directory>();
    node.dir->path = path;
    return kOk;
}

}  // namespace pc::dos
