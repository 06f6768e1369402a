// Keys of the browser (KeyboardEvent.code, which names the physical key whatever the layout)
// as scan-code set 1, as a PC keyboard sends them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "hw/scancodes.h"

namespace pc::host {

// The PC key of a browser's key name; nothing for a key the PC keyboard does not have.
std::optional<ScanKey> scan_key_of(std::string_view code);

}  // namespace pc::host
