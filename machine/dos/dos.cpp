#include "dos/dos.h"

#include "dos/dos_impl.h"
#include "dos/names.h"
#include "dos/resolve.h"

namespace pc::dos {

Dos::Dos() : impl_(std::make_unique<Impl>()) {}
Dos::~Dos() = default;

std::optional<std::filesystem::path> Dos::host_path(std::string_view dos_path) const {
    Location location;
    ResolvedDir dir;
    if (resolve_dir(impl_->drives, dos_path, location, dir) != kOk) return std::nullopt;
    const Disk& disk = impl_->drives.find(location.drive)->disk();
    if (location.leaf.empty()) return disk.host_path(dir.path);
    auto name = to_short_name(location.leaf);
    const DirEntry* entry = name ? find_entry(*dir.entries, *name) : nullptr;
    if (!entry) return std::nullopt;
    return disk.host_path(join_path(dir.path, entry->host_name));
}

}  // namespace pc::dos
