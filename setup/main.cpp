// setup: the options screen of the game, on the emulated PC. It draws in 640x350 graphics, so it
// runs in a window (the default) or headless; a terminal cannot show it.
#include <iostream>
#include <string_view>

#include "launcher/launcher.h"
#include "setup_run.h"

namespace {

// True when the command line asks for the terminal front-end.
bool wants_terminal(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--display=terminal") return true;
        if (arg == "--display" && i + 1 < argc && std::string_view(argv[i + 1]) == "terminal") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (wants_terminal(argc, argv)) {
        std::cerr << "setup: needs a graphics display: use --display window (the default) or "
                     "--display headless\n";
        return pc::host::kExitBadUsage;
    }
    return pc::host::launch(argc, argv,
                            {"setup", "Sets the game's three options on a 640x350 graphics screen.",
                             setup::setup_program, pc::host::Display::window});
}
