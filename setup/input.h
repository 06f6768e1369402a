// setup's own keyboard and timer interrupt handlers, and what the options screen asks of them:
// which keys are down, which action they mean, and a pause of three timer ticks.
#pragma once

#include <cstdint>

#include "setup_state.h"

namespace setup {

enum class Action : uint16_t { none = 0, up, down, left, right, confirm, ctrl_insert };

inline constexpr uint8_t kKeyDown = 0x80;

// Interrupt 9: takes the scan code from the keyboard controller, acknowledges it, records make
// or break in key_state and ends the interrupt. The BIOS handler is not called.
void keyboard_handler(pc::Machine& m, InputState& input);
// Interrupt 8: chains to the saved timer routine (time of day, end of interrupt), then counts.
void timer_handler(pc::Machine& m, InputState& input);

// 80h if the key with this scan code (0-127) is down, else 00h.
uint8_t key_down(const InputState& input, uint8_t scan_code);
// The action of the first key down in the order up, down, left, right, Space/Enter, Ctrl/Insert.
Action read_action(const InputState& input);
// Returns after three timer interrupts: two to three tick periods.
void wait_ticks(pc::Machine& m, InputState& input);

}  // namespace setup
