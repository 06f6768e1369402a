/*
 * Looks only at the environment, so true does not prove that a display answers.
 */
#include "common/display_named.h"

#include <cstdlib>

namespace pc::host {

bool display_named() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace pc::host
