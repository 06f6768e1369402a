#include "launcher/window_module.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/window_module_entry.h"

namespace pc::host {

namespace {

namespace fs = std::filesystem;

// Where the module may be: beside the program (the build tree, and the installed installer),
// then where an install puts it, relative to the other programs.
std::vector<fs::path> module_places() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = program.parent_path();
    return {dir / PC_WINDOW_MODULE, (dir / PC_WINDOW_MODULE_FROM_BINDIR).lexically_normal()};
}

}  // namespace

std::unique_ptr<HostFrontend> open_window_frontend(Machine& m, const std::string& title,
                                                   std::string& error) {
    std::string why = "not found";
    for (const fs::path& place : module_places()) {
        std::error_code ec;
        if (!fs::exists(place, ec)) continue;
        // Kept loaded for the rest of the run: SDL and its libraries clean up at exit.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = ::dlerror();
            why = reason ? reason : "cannot be loaded";
            continue;
        }
        auto* entry =
            reinterpret_cast<const PcWindowModule* (*)()>(::dlsym(module, PC_WINDOW_MODULE_ENTRY));
        if (entry == nullptr) {
            why = place.string() + " has no window front-end";
            continue;
        }
        // A module of another build would use this program's machine as if it were its own.
        const PcWindowModule* table = entry();
        if (table == nullptr || table->version != PC_WINDOW_MODULE_VERSION ||
            table->size != sizeof(PcWindowModule) || table->machine_version == nullptr ||
            std::strcmp(table->machine_version, PC_VERSION) != 0 || table->open == nullptr) {
            why = place.string() + " is of another build";
            continue;
        }
        std::array<char, 512> message{};
        std::unique_ptr<HostFrontend> frontend(static_cast<HostFrontend*>(
            table->open(&m, title.c_str(), message.data(), message.size())));
        if (!frontend) error = message.data();
        return frontend;
    }
    error = "cannot open a window: the window module " PC_WINDOW_MODULE " is missing (" + why +
            "); use --display terminal or headless";
    return nullptr;
}

}  // namespace pc::host

// In sanitizer builds, the desktop libraries that SDL loads (D-Bus, the sound server) keep
// allocations for the life of the process; LeakSanitizer would report them at exit and change
// the exit code of every window run. Their leaks are not ours to fix, so they are suppressed;
// a leak in our own code is still reported. The sanitizer looks for this in the program itself.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libpulse.so\n"
           "leak:libasound.so\n"
           "leak:libX11.so\n";
}
