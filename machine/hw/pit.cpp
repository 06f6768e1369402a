/*
 * Turns machine time into the number of timer ticks not yet reported.
 */
#include "hw/pit.h"

namespace pc {

uint64_t Pit::advance(MachineTime now) {
    const uint64_t due = now / kTickPeriod;
    if (due <= ticks_) return 0;
    const uint64_t elapsed = due - ticks_;
    ticks_ = due;
    return elapsed;
}

}  // namespace pc
