// Interrupts as a program with its own handlers sees them: the vector table through DOS and
// directly, the interrupt controller's end of interrupt, the keyboard's raw codes, the timer.
#include <gtest/gtest.h>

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

TEST(Pic, NoSecondKeyboardInterruptBeforeTheEndOfInterrupt) {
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

TEST(Pic, SpecificEndOfInterruptClearsItsOwnLevel) {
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

TEST(Pic, TimerWithoutEndOfInterruptStopsTicking) {
    Machine m;
    int ticks = 0;
    m.set_vector(8, m.install_routine([&ticks](Machine&) { ++ticks; }));
    m.delay_ms(1000);
    EXPECT_EQ(ticks, 1);
    m.out8(0x20, 0x20);
    m.delay_ms(1000);
    EXPECT_EQ(ticks, 2);
}

TEST(Timer, TicksAtTheBiosRateOverVirtualTime) {
    Machine m;
    const auto bios_ticks = [&m] { return m.memory().read16(bda::kTickCount); };
    // 1,193,182 Hz / 65,536: 18.2 ticks a second, 1092 in a minute.
    m.delay_ms(60'000);
    EXPECT_EQ(bios_ticks(), 1092);
    // A program's own handler that chains to the BIOS one sees every tick too.
    const FarPtr bios = m.get_vector(8);
    int own = 0;
    m.set_vector(8, m.install_routine([&own, bios](Machine& machine) {
        machine.call_interrupt_routine(bios);
        ++own;
    }));
    m.delay_ms(10'000);
    EXPECT_EQ(own, 182);
    EXPECT_EQ(bios_ticks(), 1092 + 182);
}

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

}  // namespace
}  // namespace pc
