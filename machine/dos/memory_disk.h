// A disk held in memory: a tree of directories and files by their short names, written and read
// as a host directory is. Where nothing on the host can hold a drive (a browser page), it is the
// hard disk; a store, when given, keeps a copy of every directory made and every file written
// somewhere that lasts, and a store that refuses makes the write fail as a full disk does. A
// folder that stands for a floppy where no host directory can be a drive is copied into one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/disk.h"

namespace pc::dos {

class MemoryDisk final : public Disk {
  public:
    // Where the disk's contents last beyond the run. Paths are the short names from the root
    // in UTF-8, joined by '/' ("GAME/DATA/LEVEL.DAT", "SPÄL/CAFÉ.TXT"). Each call answers
    // whether the copy was kept.
    class Store {
      public:
        virtual ~Store() = default;
        virtual bool keep_directory(const std::string& path) = 0;
        // The whole file as it is after a write, given when the file is closed.
        virtual bool keep_file(const std::string& path, std::span<const std::byte> contents) = 0;
    };

    // `capacity`: the bytes that all files together may hold; a write beyond them is cut short.
    // `read_only`: every write is refused with 5, as on a write-protected floppy.
    explicit MemoryDisk(size_t capacity = kNoLimit, Store* store = nullptr, bool read_only = false);
    ~MemoryDisk() override;

    static constexpr size_t kNoLimit = static_cast<size_t>(-1);

    // Filling the disk from what a store kept, before a run; the store is not told. Parent
    // directories are made as needed. Paths are in UTF-8, as the store's; names are kept in
    // code page 437 and upper case, as a listing gives them. False for a path with a name that
    // is not a valid short name there, one that runs through a file, or a file beyond the room.
    bool add_directory(std::string_view path);
    bool add_file(std::string_view path, std::vector<std::byte> contents);
    // Filling the disk from a host directory whose names are short names already: every
    // directory below `root` (empty ones too) and every file. The first path below `root`
    // ('/'-separated) that could not be added, or read from the host, if any.
    std::optional<std::string> add_tree(const std::filesystem::path& root);
    size_t used() const;

    int resolve(DirPath dir) override;
    DosResult<std::vector<DirEntry>> list(DirPath dir) override;
    DosResult<std::unique_ptr<DiskFile>> open(DirPath dir, const std::string& name, Access access,
                                              Disposition disposition) override;
    int make_directory(DirPath dir, const std::string& name) override;

    struct Directory;
    struct Contents;
    struct Shared;

  private:
    Directory* find_directory(DirPath dir);
    // The directory at `path`, made with its parents as needed; null where `path` is no valid
    // path or runs through a file.
    Directory* make_directories(std::string_view path);

    // What open files share with the disk: they may outlive it.
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Directory> root_;
    bool read_only_;
};

}  // namespace pc::dos
