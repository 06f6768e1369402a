// Factories of the front-ends that need host libraries; each lives beside its own code.
#pragma once

#include <memory>
#include <string>

#include "common/host_frontend.h"

namespace pc::host {

struct TerminalOptions {
    std::string program_name;
    std::string graphics =
        "auto";  // how graphics mode is drawn: auto, sixel, kitty, iterm2, symbols
};

// Null and an error line when the front-end cannot start (no terminal, no display).
std::unique_ptr<HostFrontend> make_terminal_frontend(Machine& m, const TerminalOptions& options,
                                                     std::string& error);
std::unique_ptr<HostFrontend> make_window_frontend(Machine& m, const std::string& title,
                                                   std::string& error);

}  // namespace pc::host
