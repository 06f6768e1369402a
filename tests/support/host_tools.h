// Tests that need a host tool (Xvfb, xdotool, xterm, sixel2png, mtools, a console font...). Where
// the tool is missing such a test is skipped; under CI (the environment variable CI set and not
// empty), where the test command installs every tool, a missing tool is a failure instead, so
// that a run cannot pass by skipping what it was meant to check.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace pc::test {

inline bool missing_tool_fails() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

}  // namespace pc::test

// Skips the test (fails it under CI) unless `available`; `why` is streamed into the message.
// Like GTEST_SKIP, it returns from the function it is used in.
#define PC_NEEDS_TOOL(available, why) \
    PC_NEEDS_UNDER_CI(available, why, "the test command installs every tool")
// The same for what the build makes (a program, the sample disk set): the test command builds
// everything before it runs the tests.
#define PC_NEEDS_BUILT(available, why) \
    PC_NEEDS_UNDER_CI(available, why, "the test command builds every program first")

#define PC_NEEDS_UNDER_CI(available, why, ci_note)                \
    if (available) {                                              \
    } else if (::pc::test::missing_tool_fails())                  \
        GTEST_FAIL() << why << " (CI is set: " << ci_note << ")"; \
    else                                                          \
        GTEST_SKIP() << why
