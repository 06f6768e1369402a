// setup: the options screen of the game, on the emulated PC. It draws in 640x350 graphics: in a
// window where there is a display, else in the terminal it runs in (or headless, for scripts).
#include "launcher/launcher.h"
#include "setup_run.h"

int main(int argc, char** argv) {
    return pc::host::launch(argc, argv,
                            {"setup", "Sets the game's three options on a 640x350 graphics screen.",
                             setup::setup_program, pc::host::Display::graphics});
}
