// The launcher's command line as a plain record: the options parsed and checked, the display
// chosen, the key script read. Everything that can be refused is refused here, before a machine
// is made.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "common/key_script.h"
#include "launcher/launcher.h"

namespace pc::host {

struct LaunchOptions {
    std::vector<std::string> mounts;  // X=PATH[,PATH...]
    std::string drive;                // the current drive at start; empty for the default
    Display display = Display::terminal;
    // A window chosen because a display is named; the terminal may stand in for it.
    bool window_by_default = false;
    std::string terminal_graphics;
    KeyScript script;
    std::string dump_screen, dump_state;  // empty for none
    unsigned memory_kb = 640;
};

// The launcher ends at once: after --help or --version (`message` empty, already written to
// standard output), or for a usage error (`message` says what, exit code 2).
struct LaunchEnd {
    int exit_code;
    std::string message;
};

// `info.name` is the name the program was called by.
std::variant<LaunchOptions, LaunchEnd> parse_launch_options(int argc, char** argv,
                                                            const ProgramInfo& info);

}  // namespace pc::host
