// Interrupt delivery: the controller's priorities and end of interrupt (general and specific),
// handlers that leave it out, the timer over virtual time, the vector table through DOS and
// directly, the keyboard's raw codes to a program's own handler, and the exit handlers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bios/bios_data.h"
#include "bios/keyboard.h"
#include "core/machine.h"
#include "headless/headless_frontend.h"

namespace pc {
namespace {

constexpr uint32_t vector_address(uint8_t n) {
    return uint32_t{n} * 4;
}

TEST(Vectors, DosAndTheTableAgree) {
    Machine m;
    // 25h writes the table...
    Regs set;
    set.ax = 0x2508;
    set.ds = 0x1234;
    set.dx = 0x5678;
    m.int86(0x21, set);
    EXPECT_EQ(m.memory().read16(vector_address(8)), 0x5678);
    EXPECT_EQ(m.memory().read16(vector_address(8) + 2), 0x1234);
    // ...and 35h reads what was written straight into it.
    m.memory().write16(vector_address(9), 0xBEEF);
    m.memory().write16(vector_address(9) + 2, 0xCAFE);
    Regs get;
    get.ax = 0x3509;
    m.int86(0x21, get);
    EXPECT_EQ(get.bx, 0xBEEF);
    EXPECT_EQ(get.es, 0xCAFE);
}

// A keyboard handler that takes the code and acknowledges the keyboard but may leave the
// interrupt controller without its end of interrupt.
struct RawKeyboard {
    std::vector<uint8_t> codes;
    bool send_eoi = true;

    Routine routine() {
        return [this](Machine& m) {
            codes.push_back(m.in8(0x60));
            const uint8_t b = m.in8(0x61);
            m.out8(0x61, static_cast<uint8_t>(b | 0x80));
            m.out8(0x61, b);
            if (send_eoi) m.out8(0x20, 0x20);
        };
    }
};

TEST(Pic, NoRedeliveryBeforeEndOfInterrupt) {
    Pic pic;
    pic.raise(1);
    ASSERT_EQ(pic.pending(), 1);
    pic.acknowledge(1);
    pic.raise(1);
    EXPECT_FALSE(pic.pending().has_value()) << "IRQ 1 is still in service";
    pic.write_port(0x20, 0x20);
    EXPECT_EQ(pic.pending(), 1);
}

TEST(Pic, TimerOutranksKeyboardAndMaskHolds) {
    Pic pic;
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
    RawKeyboard kb;
    kb.send_eoi = false;
    m.set_vector(9, m.install_routine(kb.routine()));
    m.keyboard_controller().enqueue(0x1E);
    m.keyboard_controller().enqueue(0x9E);
    m.delay_ms(500);  // timer interrupts go on meanwhile: they have the higher priority
    EXPECT_EQ(kb.codes, std::vector<uint8_t>{0x1E});
    EXPECT_GT(m.pit().ticks(), 5u);
    m.out8(0x20, 0x20);
    m.delay_ms(100);
    EXPECT_EQ(kb.codes, (std::vector<uint8_t>{0x1E, 0x9E}));
}

TEST(Machine, SpecificEndOfInterruptClearsItsOwnLevel) {
    Machine m;
    RawKeyboard kb;
    kb.send_eoi = false;
    m.set_vector(9, m.install_routine(kb.routine()));
    m.keyboard_controller().enqueue(0x10);
    m.keyboard_controller().enqueue(0x90);
    m.delay_ms(100);
    ASSERT_EQ(kb.codes.size(), 1u);
    m.out8(0x20, 0x61);  // specific EOI, level 1
    m.delay_ms(100);
    EXPECT_EQ(kb.codes.size(), 2u);
}

TEST(Machine, TimerWithoutEndOfInterruptStopsTicking) {
    Machine m;
    int ticks = 0;
    m.set_vector(8, m.install_routine([&ticks](Machine&) { ++ticks; }));
    m.delay_ms(1000);
    EXPECT_EQ(ticks, 1);
    m.out8(0x20, 0x20);
    m.delay_ms(1000);
    EXPECT_EQ(ticks, 2);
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

TEST(Machine, HaltReturnsAfterTheNextTick) {
    Machine m;
    const auto before = m.now();
    m.halt();
    EXPECT_GT(m.now(), before);
    EXPECT_LE(m.now(), before + kTickPeriod);
    EXPECT_EQ(m.memory().read16(bda::kTickCount), 1);
}

// The timer runs at 1,193,182 Hz / 65,536, 18.2 ticks a second, on the virtual clock; the BIOS
// counts them in its data area, and a program's own handler that chains to the BIOS one sees
// every tick too.
struct TimerCase {
    const char* name;
    bool chained;
    MachineTime until;
    int ticks;
};

std::ostream& operator<<(std::ostream& os, const TimerCase& c) {
    return os << c.name;
}

class Timer : public testing::TestWithParam<TimerCase> {};

TEST_P(Timer, TicksAtTheBiosRateOverVirtualTime) {
    const auto& c = GetParam();
    Machine m;  // no front-end: time jumps to each deadline
    int own = 0;
    if (c.chained) {
        const FarPtr bios = m.get_vector(8);
        m.set_vector(8, m.install_routine([&own, bios](Machine& machine) {
            machine.call_interrupt_routine(bios);
            ++own;
        }));
    }
    m.wait_until(c.until);
    EXPECT_EQ(m.memory().read16(bda::kTickCount), c.ticks);
    if (c.chained) {
        EXPECT_EQ(own, c.ticks);
    }
}

INSTANTIATE_TEST_SUITE_P(Periods, Timer,
                         testing::Values(TimerCase{"HundredPeriods", false, kTickPeriod * 100, 100},
                                         TimerCase{"TenSeconds", false, kPitHz * 10, 182},
                                         TimerCase{"OneMinute", false, from_ms(60'000), 1092},
                                         TimerCase{"ChainedThreePeriods", true, kTickPeriod * 3, 3},
                                         TimerCase{"ChainedTenSeconds", true, from_ms(10'000),
                                                   182}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Keyboard, ProgramHandlerGetsRawCodesFromAKeyScript) {
    auto parsed = host::parse_key_script("press Up\npress a\nhold Ctrl 200ms\n");
    ASSERT_TRUE(std::holds_alternative<host::KeyScript>(parsed));
    host::HeadlessFrontend frontend(std::get<host::KeyScript>(std::move(parsed)));
    Machine m;
    m.attach(&frontend);
    RawKeyboard kb;
    const std::vector<uint8_t> expected = {0xE0, 0x48, 0xE0, 0xC8, 0x1E, 0x9E, 0x1D, 0x9D};
    const int code = m.run([&](Machine& machine) {
        const FarPtr old = machine.get_vector(9);
        machine.cli();
        machine.set_vector(9, machine.install_routine(kb.routine()));
        machine.sti();
        while (kb.codes.size() < expected.size()) machine.halt();
        machine.set_vector(9, old);
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(kb.codes, expected);
    EXPECT_EQ(m.keyboard_controller().acknowledge_pulses(), expected.size());
    // The BIOS handler was never called: its buffer stayed empty.
    EXPECT_FALSE(bios::key_available(m));
    m.attach(nullptr);
}

TEST(Machine, VectorPointingNowhereIsHarmless) {
    Machine m;
    m.set_vector(0x09, FarPtr{0x1234, 0x5678});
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
}  // namespace pc
