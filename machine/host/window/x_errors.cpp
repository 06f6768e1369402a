#include "window/x_errors.h"

#include <X11/Xlib.h>

namespace pc::host {

namespace {

// The handler before ours (Xlib's own by default). Set once, before any window exists.
XErrorHandler g_previous = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;  // nothing is left to do for that window
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

}  // namespace

void let_gone_window_errors_pass() {
    if (g_previous != nullptr) return;
    g_previous = XSetErrorHandler(on_x_error);
}

}  // namespace pc::host
