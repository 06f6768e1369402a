// The window front-end as a module of its own, loaded only when a window is asked for: SDL and
// the desktop libraries it brings (some forty of them) then cost nothing to the programs' other
// runs, which start faster without them.
#include "launcher/window_module.h"

#include <memory>
#include <string>

#include "launcher/frontends.h"

extern "C" void pc_window_frontend(pc::Machine& m, const std::string& title, std::string& error,
                                   std::unique_ptr<pc::host::HostFrontend>& out) {
    out = pc::host::make_window_frontend(m, title, error);
}
