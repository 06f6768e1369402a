// Placeholder until the window front-end lands: say so plainly.
#include "launcher/frontends.h"

namespace pc::host {

std::unique_ptr<HostFrontend> make_window_frontend(Machine&, const std::string&, std::string& error) {
    error = "the window display is not available in this build; use --display terminal or headless";
    return nullptr;
}

}  // namespace pc::host
