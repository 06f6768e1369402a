// The keys that terminals send as `CSI number ~` and as a final letter (`CSI A`, `SS3 P`), in
// every form: plain, with xterm's modifier parameter, and as kitty key events.
#pragma once

#include <optional>

#include "hw/scancodes.h"

namespace pc::host::term {

// `CSI n ~` (VT220 numbering, which xterm, the Linux console, rxvt, screen and kitty share;
// 7 and 8 are rxvt's Home and End).
std::optional<ScanKey> tilde_key(int number);

// `CSI X`, `CSI 1 ; m X` and `SS3 X`: cursor keys, Home/End and F1-F4 (xterm's PC-style keys).
std::optional<ScanKey> letter_key(char final_byte);

}  // namespace pc::host::term
