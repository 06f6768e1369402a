// Where a graphics program shows itself when no --display says: a window where there is a
// display, else the terminal on standard output, else nowhere (the launcher says why).
#pragma once

#include <optional>
#include <string>

#include "launcher/launcher.h"

namespace pc::host {

std::optional<Display> choose_graphics_display(bool display, bool stdout_terminal);
std::string no_display_message();
// Said when the display named cannot show a window (X forwarding over SSH that has broken, say)
// and the terminal shows the program instead.
std::string terminal_instead_message();

}  // namespace pc::host
