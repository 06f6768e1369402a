// Whether the environment names a display a window could open on.
#pragma once

namespace pc::host {

// DISPLAY or WAYLAND_DISPLAY set to something: one set empty names nothing.
bool display_named();

}  // namespace pc::host
