// Machine time on the real clock, for the front-ends that run in step with the user: the time
// since the front-end started, in the timer's units.
#pragma once

#include <chrono>
#include <cstdint>

#include "hw/pit.h"

namespace pc::host {

// Exact to the unit however long the run: whole seconds and the rest are scaled apart, so the
// product never overflows.
MachineTime machine_time_from_ns(uint64_t ns);
// Milliseconds as a browser counts them, fractions included.
MachineTime machine_time_from_ms(double ms);

class RealClock {
  public:
    using Clock = std::chrono::steady_clock;

    MachineTime now() const;
    Clock::duration elapsed() const { return Clock::now() - start_; }

  private:
    Clock::time_point start_ = Clock::now();
};

}  // namespace pc::host
