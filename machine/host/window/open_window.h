// Opens the window front-end: an SDL window on the display.
#pragma once

#include <memory>
#include <string>

#include "common/host_frontend.h"

namespace pc::host {

// Null and an error line when the front-end cannot start (no display, no font).
std::unique_ptr<HostFrontend> make_window_frontend(Machine& m, const std::string& title,
                                                   std::string& error);

}  // namespace pc::host
