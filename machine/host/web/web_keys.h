// Keys of the browser (KeyboardEvent.code, which names the physical key whatever the layout)
// as scan-code set 1, as a PC keyboard sends them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hw/scancodes.h"

namespace pc::host {

std::optional<ScanKey> scan_key_of(std::string_view code);
// The bytes of the key going down (make) or up (break), with the E0h prefix of grey keys;
// nothing for a key the PC keyboard does not have.
std::vector<uint8_t> web_key_codes(std::string_view code, bool down);

}  // namespace pc::host
