#include "dos/file_table.h"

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

bool FileTable::remove(int handle) {
    if (!get(handle)) return false;
    slots_[static_cast<size_t>(handle)].reset();
    return true;
}

}  // namespace pc::dos
