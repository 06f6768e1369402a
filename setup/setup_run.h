// The run of setup from start to exit: memory, picture, graphics, handlers, options screen, and
// back to text mode and DOS.
#pragma once

#include "core/machine.h"

namespace setup {

inline constexpr uint8_t kExitOk = 0;
inline constexpr uint8_t kExitFailure = 1;  // no memory, no picture file, CONFIG.QMB not written

// The program as the machine runs it; ends through DOS function 4Ch.
int setup_program(pc::Machine& m);

}  // namespace setup
