// A program waiting for a key while the timer runs: with the BIOS's own tick handlers the
// front-end is woken for the key, not for every tick, and the BIOS's tick count still comes out
// right; a program with a tick handler of its own gets every tick as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "bios/bios_data.h"
#include "core/machine.h"

namespace pc {
namespace {

// A virtual clock that jumps to each deadline, and Enter pressed and released at one moment.
// `longest_wait`: what the front-end takes of a key wait at once, the machine's default if 0.
class KeyAt final : public Frontend {
  public:
    KeyAt(MachineTime at, MachineTime longest_wait) : at_(at), longest_wait_(longest_wait) {}

    MachineTime now() const override { return now_; }
    MachineTime longest_unwatched_key_wait() const override {
        return longest_wait_ ? longest_wait_ : Frontend::longest_unwatched_key_wait();
    }
    void wait(Machine& m, MachineTime deadline, WaitKind) override {
        ++waits;
        now_ = std::max(now_, pressed_ ? deadline : std::min(deadline, at_));
        if (!pressed_ && now_ >= at_) {
            m.keyboard_controller().enqueue(0x1C);
            m.keyboard_controller().enqueue(0x9C);
            pressed_ = true;
        }
    }

    int waits = 0;

  private:
    MachineTime at_;
    MachineTime longest_wait_;
    MachineTime now_ = 0;
    bool pressed_ = false;
};

uint32_t bios_ticks(Machine& m) {
    return static_cast<uint32_t>(m.memory().read16(bda::kTickCount)) |
           static_cast<uint32_t>(m.memory().read16(bda::kTickCount + 2)) << 16;
}

enum class Hook { none, tick_hook_1c, timer_8_chained, timer_masked };

struct KeyWaitCase {
    const char* name;
    Hook hook;
    uint64_t seconds;
    uint32_t ticks_before;        // the BIOS's count when the wait begins
    uint64_t longest_wait_s = 0;  // what the front-end takes at once; 0: the machine's default
};

std::ostream& operator<<(std::ostream& os, const KeyWaitCase& c) {
    return os << c.name;
}

class KeyWait : public testing::TestWithParam<KeyWaitCase> {};

TEST_P(KeyWait, CountsEveryTickAndWakesOnlyWhereAProgramWatches) {
    const auto& c = GetParam();
    const MachineTime at = from_ms(c.seconds * 1000) + kTickPeriod / 3;
    KeyAt frontend(at, from_ms(c.longest_wait_s * 1000));
    Machine m;
    m.attach(&frontend);
    m.memory().write16(bda::kTickCount, static_cast<uint16_t>(c.ticks_before));
    m.memory().write16(bda::kTickCount + 2, static_cast<uint16_t>(c.ticks_before >> 16));
    uint64_t seen = 0;  // the ticks the program's own handler saw
    if (c.hook == Hook::tick_hook_1c) {
        m.set_vector(0x1C, m.install_routine([&seen](Machine&) { ++seen; }));
    } else if (c.hook == Hook::timer_8_chained) {
        const FarPtr bios = m.get_vector(8);
        m.set_vector(8, m.install_routine([&seen, bios](Machine& machine) {
            ++seen;
            machine.call_interrupt_routine(bios);
        }));
    } else if (c.hook == Hook::timer_masked) {
        m.out8(0x21, 0x01);
    }

    EXPECT_EQ(m.read_key(), 0x1C0D);
    const uint64_t elapsed = at / kTickPeriod;
    ASSERT_EQ(m.now(), at);
    constexpr uint32_t kTicksPerDay = 0x1800B0;
    if (c.hook == Hook::timer_masked) {
        // No tick reaches the BIOS while the line is masked.
        EXPECT_EQ(bios_ticks(m), c.ticks_before);
    } else {
        EXPECT_EQ(bios_ticks(m), (c.ticks_before + elapsed) % kTicksPerDay);
        EXPECT_EQ(m.timer_interrupts(), elapsed);
        EXPECT_EQ(m.memory().read8(bda::kMidnightFlag), c.ticks_before + elapsed >= kTicksPerDay);
    }
    if (c.hook == Hook::none) {
        const uint64_t longest_s = c.longest_wait_s ? c.longest_wait_s : 1;
        EXPECT_LE(frontend.waits, static_cast<int>(c.seconds / longest_s) + 1)
            << "woken for ticks nobody watches";
    } else if (c.hook != Hook::timer_masked) {
        EXPECT_EQ(seen, elapsed);
    }
    m.attach(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, KeyWait,
    testing::Values(
        KeyWaitCase{"BiosOwnTenSeconds", Hook::none, 10, 0},
        KeyWaitCase{"BiosOwnTwoMinutes", Hook::none, 120, 0},
        KeyWaitCase{"BiosOwnAcrossMidnight", Hook::none, 10, 0x1800B0 - 50},
        KeyWaitCase{"BiosOwnMinuteLongWaits", Hook::none, 120, 0, 60},
        KeyWaitCase{"BiosOwnMinuteLongWaitsAcrossMidnight", Hook::none, 120, 0x1800B0 - 50, 60},
        KeyWaitCase{"TickHookGetsEveryTickWhateverTheFrontEndTakes", Hook::tick_hook_1c, 10, 0, 60},
        KeyWaitCase{"TickHookGetsEveryTick", Hook::tick_hook_1c, 10, 0},
        KeyWaitCase{"ChainedTimerGetsEveryTick", Hook::timer_8_chained, 10, 0},
        KeyWaitCase{"MaskedTimerCountsNothing", Hook::timer_masked, 10, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pc
