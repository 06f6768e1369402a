// What the C runtime's console functions run on: the BIOS's board, and besides it the speaker,
// the passing of time, a chance to show the screen during long work, and the state the runtime
// keeps between calls. The machine implements it.
#pragma once

#include <cstdint>

#include "bios/board.h"
#include "runtime/conio_state.h"

namespace pc::conio {

class ConsoleBoard : public bios::Board {
  public:
    // Long work without waits: the front-end may show the screen and take input.
    virtual void poll() = 0;
    virtual void sound(uint32_t hz) = 0;
    virtual void nosound() = 0;
    virtual void delay_ms(uint64_t ms) = 0;
    virtual ConioState& conio_state() = 0;

  protected:
    ~ConsoleBoard() = default;
};

}  // namespace pc::conio
