// The window front-end as a module of its own, loaded only when a window is asked for: SDL and
// the desktop libraries it brings (some forty of them) then cost nothing to the programs' other
// runs, which start faster without them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/window_module_entry.h"
#include "window/open_window.h"

namespace {

void* open_window(void* machine, const char* title, char* error, size_t error_size) {
    std::string why;
    auto frontend = pc::host::make_window_frontend(*static_cast<pc::Machine*>(machine), title, why);
    if (!frontend && error_size > 0) {
        const size_t n = std::min(why.size(), error_size - 1);
        std::memcpy(error, why.data(), n);
        error[n] = '\0';
    }
    // Ownership passes to the program, which holds it as the HostFrontend it is.
    return frontend.release();
}

constexpr PcWindowModule kModule{PC_WINDOW_MODULE_VERSION, sizeof(PcWindowModule), PC_VERSION,
                                 &open_window};

}  // namespace

extern "C" const PcWindowModule* pc_window_module(void) {
    return &kModule;
}
