// Small pieces every front-end shares: the real clock in the timer's units, and whether the
// environment names a display.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/display_named.h"
#include "common/real_clock.h"
#include "support/env_setting.h"

namespace pc::host {
namespace {

TEST(RealClock, NanosecondsAndMillisecondsAsMachineTime) {
    constexpr uint64_t kSecond = 1'000'000'000;
    EXPECT_EQ(machine_time_from_ns(0), 0u);
    EXPECT_EQ(machine_time_from_ns(kSecond), kPitHz);
    EXPECT_EQ(machine_time_from_ns(kSecond / 2), kPitHz / 2);
    // A year of nanoseconds times the rate would overflow 64 bits; the time stays exact.
    constexpr uint64_t kYear = 365ull * 24 * 3600;
    EXPECT_EQ(machine_time_from_ns(kYear * kSecond + 1), kYear * kPitHz);
    EXPECT_EQ(machine_time_from_ms(1000.0), kPitHz);
    EXPECT_EQ(machine_time_from_ms(0.5), machine_time_from_ns(500'000));
    EXPECT_EQ(machine_time_from_ms(-3.0), 0u);  // a clock read just before its start
}

TEST(DisplayNamed, AnEmptyNameIsNone) {
    struct Case {
        std::optional<std::string> x, wayland;
        bool named;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {"", std::nullopt, false}, {"", "", false},
        {":1", std::nullopt, true},          {"", "wayland-0", true},   {std::nullopt, "w", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.value_or("(unset)") + " " + c.wayland.value_or("(unset)"));
        const test::EnvSetting x("DISPLAY", c.x), wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(display_named(), c.named);
    }
}

}  // namespace
}  // namespace pc::host
