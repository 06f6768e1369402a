#include "common/drive_names.h"

#include "dos/dos.h"

namespace pc::host {

const std::string& DriveNames::of(Machine& m, char drive) {
    Known& known = known_[static_cast<size_t>(drive - 'A')];
    const int disk = m.dos().disk_index(drive);
    if (known.disk != disk) {
        known.disk = disk;
        known.name.clear();
        if (const auto path = m.dos().host_path(std::string(1, drive) + ":\\")) {
            auto p = *path;
            if (!p.has_filename()) p = p.parent_path();
            known.name = p.filename().string();
        }
    }
    return known.name;
}

}  // namespace pc::host
