// pcdemo's own interrupt handlers for its graphics screen, hooked as a DOS program hooks them:
// the keyboard (vector 9) written straight into the table with interrupts off, the timer
// (vector 8) through DOS functions 35h and 25h, chaining to the handler it replaced. Each puts
// the old vector back when it goes.
#pragma once

#include <array>
#include <cstdint>

#include "core/machine.h"

namespace demo {

// Which keys are down, by scan code (E0h-prefixed grey keys share their twin's code), and
// whether Esc was pressed.
struct KeyboardState {
    std::array<bool, 128> down{};
    bool escape_pressed = false;
};

class KeyboardHook {
  public:
    KeyboardHook(pc::Machine& m, KeyboardState& state);
    ~KeyboardHook();
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

  private:
    pc::Machine& m_;
    pc::FarPtr old_;
};

class TimerHook {
  public:
    // `ticks` counts every timer interrupt while the hook is in place.
    TimerHook(pc::Machine& m, uint32_t& ticks);
    ~TimerHook();
    TimerHook(const TimerHook&) = delete;
    TimerHook& operator=(const TimerHook&) = delete;

  private:
    pc::Machine& m_;
    pc::FarPtr old_;
};

}  // namespace demo
