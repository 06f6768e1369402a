/*
 * Converts elapsed nanoseconds or milliseconds to timer units, dropping any fraction of a unit.
 */
#include "common/real_clock.h"

namespace pc::host {

MachineTime machine_time_from_ns(uint64_t ns) {
    constexpr uint64_t kNsPerSecond = 1'000'000'000;
    return ns / kNsPerSecond * kPitHz + ns % kNsPerSecond * kPitHz / kNsPerSecond;
}

MachineTime machine_time_from_ms(double ms) {
    // Converting a negative double such as -5 to unsigned is undefined, so it becomes 0.
    return ms <= 0 ? 0 : machine_time_from_ns(static_cast<uint64_t>(ms * 1e6));
}

MachineTime RealClock::now() const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed()).count();
    return machine_time_from_ns(static_cast<uint64_t>(ns));
}

}  // namespace pc::host
