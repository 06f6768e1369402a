/*
 * Picks window, terminal or nothing from two facts the caller has gathered, and words the messages
 * for having no display and for falling back to the terminal.
 */
#include "launcher/display_choice.h"

#include <cstdlib>

namespace pc::host {

std::optional<Display> choose_graphics_display(bool display, bool stdout_terminal) {
    if (display) return Display::window;
    if (stdout_terminal) return Display::terminal;
    return std::nullopt;
}

std::string no_display_message() {
    return "no display (DISPLAY is not set) and no terminal on standard output: run it in a "
           "terminal, or use --display headless --keys FILE";
}

std::string terminal_instead_message() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty WAYLAND_DISPLAY counts as unset; the null test on DISPLAY matters because a
    // std::string cannot be built from a null pointer.
    const std::string named = wayland && *wayland ? std::string("WAYLAND_DISPLAY=") + wayland
                                                  : std::string("DISPLAY=") + (x ? x : "");
    return "no window can be opened on " + named +
           ", so this terminal shows the program (--display window says why)";
}

}  // namespace pc::host
