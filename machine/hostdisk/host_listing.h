// One host directory as DOS sees it: the entries that stay inside the mount, with their short
// names and attributes, sorted by short name. Every lookup is made below the mount root's
// descriptor in calls that the kernel confines.
#pragma once

#include <string>
#include <vector>

#include "dos/descriptor.h"
#include "dos/directory_names.h"
#include "dos/disk.h"

namespace pc::dos {

struct HostListing {
    std::vector<DirEntry> entries;
    bool writable = false;   // new entries may be made in the directory
    bool has_links = false;  // what its links lead to may change while the directory does not
};

// The file system a directory lies on.
struct HostVolume {
    unsigned long type = 0;  // statfs's f_type
    bool read_only = false;  // mounted read only
};

// The volume of the open descriptor `fd`: kOk, or the DOS error number.
int volume_of(int fd, HostVolume& out);

// How much a listing holds: names and kinds (enough to find an entry; sizes 0, no read-only
// bits, one system call for the whole directory but for its links), or everything.
enum class Detail { names, full };

// Lists `dir`, open for reading (taken over and closed) on `volume`, which is `relative` below
// the mount root `root` ("." for the root), its entries named by `names`, the directory's table
// for the run. Entries that are neither files nor directories are left out; links that lead out
// of the root or nowhere are files of size 0 (that do not open). kOk, or the DOS error number of
// a directory that could not be read whole: it never lists as empty or as part of itself.
int read_host_listing(int root, const std::string& relative, Descriptor dir,
                      const HostVolume& volume, Detail detail, DirectoryNames& names,
                      HostListing& out);

// `name` below `dir` as a path below the root ("." is the root itself).
std::string below(const std::string& dir, std::string_view name);

}  // namespace pc::dos
