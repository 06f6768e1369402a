/*
 * Maps a DOS path to its host place through the drive's disk.
 */
#include "dos/dos.h"

#include "dos/disk.h"
#include "dos/dos_impl.h"
#include "dos/location.h"
#include "dos/names.h"

namespace pc::dos {

Dos::Dos() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs Impl complete to delete it.
Dos::~Dos() = default;

std::optional<std::filesystem::path> Dos::host_path(std::string_view dos_path) const {
    const auto location = locate(impl_->drives, dos_path);
    // A failed locate becomes a failed disk, so one test covers both.
    const auto disk = location ? disk_at(impl_->drives, *location) : DosFailure{location.error()};
    if (!disk) return std::nullopt;
    if (location->leaf.empty()) return (*disk)->host_path(location->dir, {});
    const auto name = to_short_name(location->leaf);
    if (!name) return std::nullopt;
    return (*disk)->host_path(location->dir, *name);
}

}  // namespace pc::dos
