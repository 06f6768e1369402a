/*
 * Repeats a check against a steady-clock deadline, which a change of the system time does not
 * move.
 */
#include "support/poll.h"

#include <thread>

namespace pc::test {

namespace {
constexpr auto kPollPause = std::chrono::milliseconds(10);
}

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Asked before the deadline is looked at, so even a zero timeout checks once.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollPause);
    }
}

}  // namespace pc::test
