/*
 * Passes directories and files to the page's script, suspending the calling C++ code until the
 * storage promise settles.
 */
#include "web/web_store.h"

#include <emscripten.h>

namespace pc::host {

namespace {

// page/storage.js: 1 when the browser kept it, 0 when it refused.
EM_ASYNC_JS(int, page_store_put, (const char* path, const void* data, int size, int is_directory), {
    return await DriveC.put(UTF8ToString(path),
                            is_directory ? null : HEAPU8.slice(data, data + size));
});

}  // namespace

// The flag 1 makes the script send null, whereas an empty file goes as a zero-length array.
bool BrowserStore::keep_directory(const std::string& path) {
    return page_store_put(path.c_str(), nullptr, 0, 1) != 0;
}

// The bytes are copied out of the heap before the wait, so later changes to `contents` do not
// reach the store.
bool BrowserStore::keep_file(const std::string& path, std::span<const std::byte> contents) {
    return page_store_put(path.c_str(), contents.data(), static_cast<int>(contents.size()), 0) != 0;
}

}  // namespace pc::host
