// What the machine needs of whoever shows it and feeds it keys: a clock, a place to wait, and a
// chance to present the screen.
#pragma once

#include "hw/pit.h"

namespace pc {

class Machine;

// What the program waits for: a key (the front-end may give up when none can come), the next
// interrupt (HLT), or a point in time.
enum class WaitKind { key, halt, delay };

class Frontend {
  public:
    virtual ~Frontend() = default;
    virtual MachineTime now() const = 0;
    // Present the machine, take host input (scan codes into the keyboard controller, disk swaps),
    // and return by `deadline` at the latest, earlier if input arrived. May throw MachineStop.
    virtual void wait(Machine& m, MachineTime deadline, WaitKind kind) = 0;
    // The longest key wait handed out at once while no program code runs on the timer's ticks
    // (the ticks that pass are counted when it returns). Each return wakes the front-end: one
    // that is woken by every input anyway, as the page is, may take far longer waits.
    virtual MachineTime longest_unwatched_key_wait() const { return kPitHz; }
    // Called during long work without waits; rate-limited by the front-end.
    virtual void poll(Machine&) {}
    // The speaker changed (tone on at `m.tone()`, or off).
    virtual void speaker_changed(Machine&) {}
};

}  // namespace pc
