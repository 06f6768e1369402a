/*
 * Hands out DOS handles as indices into slots_, where an empty slot is a free handle; get checks
 * the range for remove.
 */
#include "dos/file_table.h"

#include "dos/dos.h"

namespace pc::dos {

int FileTable::add(OpenFile file) {
    for (int handle = kFirstHandle; handle < kHandleCount; ++handle) {
        auto& slot = slots_[static_cast<size_t>(handle)];
        if (!slot) {
            slot = std::move(file);
            return handle;
        }
    }
    return -1;
}

OpenFile* FileTable::get(int handle) {
    if (handle < kFirstHandle || handle >= kHandleCount) return nullptr;
    auto& slot = slots_[static_cast<size_t>(handle)];
    return slot ? &*slot : nullptr;
}

int FileTable::remove(int handle) {
    OpenFile* open = get(handle);
    if (!open) return kInvalidHandle;
    const int error = open->file->close();
    // The handle is freed even when close reports an error, so it cannot be closed twice.
    slots_[static_cast<size_t>(handle)].reset();
    return error;
}

}  // namespace pc::dos
