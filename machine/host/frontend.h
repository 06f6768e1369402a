// What the machine needs of whoever shows it and feeds it keys: a clock, a place to wait, and a
// chance to present the screen.
#pragma once

#include "core/machine.h"

namespace pc {

class Frontend {
  public:
    virtual ~Frontend() = default;
    virtual MachineTime now() const = 0;
    // Present the machine, take host input (scan codes into the keyboard controller, disk swaps),
    // and return by `deadline` at the latest, earlier if input arrived. May throw MachineStop.
    virtual void wait(Machine& m, MachineTime deadline, WaitKind kind) = 0;
    // Called during long work without waits; rate-limited by the front-end.
    virtual void poll(Machine&) {}
    // The speaker changed (tone on at `m.tone()`, or off).
    virtual void speaker_changed(Machine&) {}
};

}  // namespace pc
