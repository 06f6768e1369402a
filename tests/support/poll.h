// Waiting on another process's progress: what a test of a running program does between checks.
#pragma once

#include <chrono>
#include <functional>

namespace pc::test {

// Calls `done` until it is true or `timeout` has passed, with a short pause between calls;
// whether it came true.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace pc::test
