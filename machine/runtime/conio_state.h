// The C runtime's console state of the running program, kept by its machine (apart from the
// console functions, whose names clash with the host's curses macros).
#pragma once

#include <cstdint>
#include <optional>

namespace pc::conio {

struct ConioState {
    uint8_t text_attribute = 0x07;
    std::optional<uint8_t> pending_scan;  // second half of an extended key for getch
};

}  // namespace pc::conio
