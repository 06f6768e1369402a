// How a program reaches the window front-end, which lives in a module of its own.
#pragma once

#include <memory>
#include <string>

#include "common/host_frontend.h"

namespace pc::host {

// Loads the window module (beside the program, or where the install put it) and asks it for
// the front-end: null and an error line when it cannot be loaded or cannot open a window.
std::unique_ptr<HostFrontend> open_window_frontend(Machine& m, const std::string& title,
                                                   std::string& error);

}  // namespace pc::host
