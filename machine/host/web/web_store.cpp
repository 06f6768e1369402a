#include "web/web_store.h"

#include <emscripten.h>

namespace pc::host {

// page/page.html: 1 when the browser kept it, 0 when it refused.
EM_ASYNC_JS(int, page_keep, (const char* path, const void* data, int size, int is_directory), {
    return await Module.diskset.keep(UTF8ToString(path),
                                     is_directory ? null : HEAPU8.slice(data, data + size));
});

bool BrowserStore::keep_directory(const std::string& path) {
    return page_keep(path.c_str(), nullptr, 0, 1) != 0;
}

bool BrowserStore::keep_file(const std::string& path, std::span<const std::byte> contents) {
    return page_keep(path.c_str(), contents.data(), static_cast<int>(contents.size()), 0) != 0;
}

}  // namespace pc::host
