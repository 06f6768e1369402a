// Channel 0 of the 8253/8254 timer, left at the BIOS rate: one IRQ 0 every 65536 input clocks of
// 1,193,182 Hz (about 18.2 a second). Machine time is counted in those input clocks.
#pragma once

#include <cstdint>

namespace pc {

using MachineTime = uint64_t;  // 1,193,182 units a second

constexpr MachineTime kPitHz = 1193182;
constexpr MachineTime kTickPeriod = 65536;

constexpr MachineTime from_ms(uint64_t ms) {
    return ms * kPitHz / 1000;
}
constexpr uint64_t to_ms(MachineTime t) {
    return t * 1000 / kPitHz;
}

class Pit {
  public:
    // Ticks that fell due up to `now`; the caller raises IRQ 0 if there were any.
    uint64_t advance(MachineTime now);
    MachineTime next_tick() const { return (ticks_ + 1) * kTickPeriod; }
    uint64_t ticks() const { return ticks_; }

  private:
    uint64_t ticks_ = 0;
};

}  // namespace pc
