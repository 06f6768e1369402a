// Opens the terminal front-end on the terminal the program was started from.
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

// Null and an error line when the front-end cannot start (no terminal).
std::unique_ptr<HostFrontend> make_terminal_frontend(Machine& m, const TerminalOptions& options,
                                                     std::string& error);

}  // namespace pc::host
