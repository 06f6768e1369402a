// Interrupt delivery: the controller's priorities and end of interrupt, the timer, vectors.
#include <gtest/gtest.h>

#include "bios/bios_data.h"
#include "core/machine.h"

namespace {

using pc::Machine;

TEST(Pic, NoRedeliveryBeforeEndOfInterrupt) {
    pc::Pic pic;
    pic.raise(1);
    ASSERT_EQ(pic.pending(), 1);
    pic.acknowledge(1);
    pic.raise(1);
    EXPECT_FALSE(pic.pending().has_value()) << "IRQ 1 is still in service";
    pic.write_port(0x20, 0x20);
    EXPECT_EQ(pic.pending(), 1);
}

TEST(Pic, TimerOutranksKeyboardAndMaskHolds) {
    pc::Pic pic;
    pic.raise(1);
    pic.raise(0);
    EXPECT_EQ(pic.pending(), 0);
    pic.acknowledge(0);
    EXPECT_FALSE(pic.pending().has_value()) << "lower priority waits for the timer's EOI";
    pic.end_of_interrupt();
    pic.write_port(0x21, 0x02);
    EXPECT_FALSE(pic.pending().has_value()) << "IRQ 1 masked";
    pic.write_port(0x21, 0x00);
    EXPECT_EQ(pic.pending(), 1);
}

TEST(Machine, HandlerThatNeverSendsEoiBlocksItsOwnLine) {
    Machine m;
    int calls = 0;
    m.set_vector(0x09, m.install_routine([&](Machine& mm) {
        ++calls;
        (void)mm.in8(0x60);  // takes the code, but no EOI
    }));
    m.keyboard_controller().enqueue(0x1E);
    m.keyboard_controller().enqueue(0x9E);
    m.service_interrupts();
    EXPECT_EQ(calls, 1);
    m.out8(0x20, 0x20);
    m.service_interrupts();
    EXPECT_EQ(calls, 2);
}

TEST(Machine, InterruptsDisabledHoldDelivery) {
    Machine m;
    int calls = 0;
    m.set_vector(0x09, m.install_routine([&](Machine& mm) {
        ++calls;
        (void)mm.in8(0x60);
        mm.out8(0x20, 0x20);
    }));
    m.cli();
    m.keyboard_controller().enqueue(0x1E);
    EXPECT_EQ(m.service_interrupts(), 0);
    m.sti();
    EXPECT_EQ(m.service_interrupts(), 1);
    EXPECT_EQ(calls, 1);
}

TEST(Machine, TimerTicksAtTheBiosRateAndCountsInTheDataArea) {
    Machine m;  // no front-end: time jumps to each deadline
    m.wait_until(pc::kTickPeriod * 100);
    EXPECT_EQ(m.memory().read16(pc::bda::kTickCount), 100);
    // One second is 18.2 ticks.
    m.wait_until(pc::kTickPeriod * 100 + pc::kPitHz * 10);
    EXPECT_EQ(m.memory().read16(pc::bda::kTickCount), 100 + 182);
}

TEST(Machine, HaltReturnsAfterTheNextTick) {
    Machine m;
    const auto before = m.now();
    m.halt();
    EXPECT_GT(m.now(), before);
    EXPECT_LE(m.now(), before + pc::kTickPeriod);
    EXPECT_EQ(m.memory().read16(pc::bda::kTickCount), 1);
}

TEST(Machine, ChainedTimerRoutineSeesTheBiosTick) {
    Machine m;
    const pc::FarPtr bios_timer = m.get_vector(8);
    int own_ticks = 0;
    m.set_vector(8, m.install_routine([&](Machine& mm) {
        mm.call_interrupt_routine(bios_timer);
        ++own_ticks;
    }));
    m.wait_until(pc::kTickPeriod * 3);
    EXPECT_EQ(own_ticks, 3);
    EXPECT_EQ(m.memory().read16(pc::bda::kTickCount), 3);
}

TEST(Machine, VectorPointingNowhereIsHarmless) {
    Machine m;
    m.set_vector(0x09, pc::FarPtr{0x1234, 0x5678});
    m.keyboard_controller().enqueue(0x1E);
    m.service_interrupts();  // must not crash; the code stays unread
    EXPECT_FALSE(m.keyboard_controller().idle());
}

TEST(Machine, ExitRunsHandlersNewestFirstThenEnds) {
    Machine m;
    std::string order;
    const int code = m.run([&](Machine& mm) {
        mm.atexit([&] { order += "a"; });
        mm.atexit([&] { order += "b"; });
        mm.exit(7);
        return 0;
    });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(order, "ba");
}

TEST(Machine, ReturnFromProgramAlsoRunsExitHandlers) {
    Machine m;
    int ran = 0;
    EXPECT_EQ(m.run([&](Machine& mm) {
        mm.atexit([&] { ++ran; });
        return 3;
    }),
              3);
    EXPECT_EQ(ran, 1);
}

}  // namespace
