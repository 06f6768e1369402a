// The state that setup keeps for its whole run: what a DOS program holds in its data segment.
// The part that the interrupt handlers share lives in InputState, held by shared pointer so that
// a handler still in the vector table never outlives what it writes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/machine.h"

namespace setup {

// Written by the keyboard and timer handlers at any wait of the program, read by the program.
struct InputState {
    // One entry per scan code (bit 7 removed): 80h while the key is down, 00h otherwise.
    std::array<std::atomic<uint8_t>, 128> key_state{};
    // Timer interrupts seen; wraps at 65,536. Reset by wait_ticks.
    std::atomic<uint16_t> tick_count{0};
    // The interrupt 8 routine found at start, which the timer handler chains to.
    pc::FarPtr saved_timer{};
};

struct SetupState {
    uint16_t data_segment = 0;    // the program's own data, inside its memory block
    uint16_t spare_block = 0;     // reserved only so that start-up fails early without memory
    uint16_t picture_block = 0;   // renderer buffers and the first 8000 bytes of SETUP.15
    pc::FarPtr saved_keyboard{};  // interrupt 9 as found at start
    std::shared_ptr<InputState> input = std::make_shared<InputState>();
};

}  // namespace setup
