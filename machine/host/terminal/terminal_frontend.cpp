// Placeholder until the terminal front-end lands.
#include "launcher/frontends.h"

namespace pc::host {

std::unique_ptr<HostFrontend> make_terminal_frontend(Machine&, const TerminalOptions&, std::string& error) {
    error = "the terminal display is not available in this build; use --display headless";
    return nullptr;
}

}  // namespace pc::host
