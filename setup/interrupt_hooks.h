// Putting setup's timer and keyboard handlers into the vector table and taking them out again.
// The timer vector goes through DOS; the keyboard vector is written straight into the table with
// interrupts off, so that no keyboard interrupt can see half of it.
#pragma once

#include "setup_state.h"

namespace setup {

inline constexpr uint8_t kTimerVector = 0x08;
inline constexpr uint8_t kKeyboardVector = 0x09;

void hook_timer(pc::Machine& m, SetupState& s, pc::FarPtr handler);
void hook_keyboard(pc::Machine& m, SetupState& s, pc::FarPtr handler);
void unhook_timer(pc::Machine& m, const SetupState& s);
void unhook_keyboard(pc::Machine& m, const SetupState& s);

}  // namespace setup
