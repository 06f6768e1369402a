#include "own_handlers.h"

namespace demo {

namespace {

constexpr uint8_t kTimerVector = 0x08, kKeyboardVector = 0x09;
constexpr uint16_t kKeyboardData = 0x60, kPortB = 0x61, kPicCommand = 0x20;
constexpr uint8_t kKeyboardAcknowledge = 0x80;  // port B bit 7, pulsed
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kExtendedPrefix = 0xE0, kPausePrefix = 0xE1;
constexpr uint8_t kBreakBit = 0x80, kEscape = 0x01;

uint32_t vector_address(uint8_t n) {
    return uint32_t{n} * 4;
}

void dos_set_vector(pc::Machine& m, uint8_t n, pc::FarPtr handler) {
    pc::Regs r;
    r.ax = static_cast<uint16_t>(0x2500 | n);
    r.ds = handler.segment;
    r.dx = handler.offset;
    m.int86(0x21, r);
}

pc::FarPtr dos_get_vector(pc::Machine& m, uint8_t n) {
    pc::Regs r;
    r.ax = static_cast<uint16_t>(0x3500 | n);
    m.int86(0x21, r);
    return pc::FarPtr{r.bx, r.es};
}

}  // namespace

KeyboardHook::KeyboardHook(pc::Machine& m, KeyboardState& state) : m_(m) {
    const pc::FarPtr handler = m.install_routine([&state](pc::Machine& machine) {
        const uint8_t code = machine.in8(kKeyboardData);
        // Tell the keyboard the code was taken, then the interrupt controller.
        const uint8_t port_b = machine.in8(kPortB);
        machine.out8(kPortB, static_cast<uint8_t>(port_b | kKeyboardAcknowledge));
        machine.out8(kPortB, port_b);
        if (code != kExtendedPrefix && code != kPausePrefix) {
            const bool down = (code & kBreakBit) == 0;
            state.down[code & 0x7F] = down;
            if (down && code == kEscape) state.escape_pressed = true;
        }
        machine.out8(kPicCommand, kEndOfInterrupt);
    });
    // Both words of the vector change together: no keyboard interrupt may see half of it.
    m.cli();
    old_ = m.memory().read_far(vector_address(kKeyboardVector));
    m.memory().write_far(vector_address(kKeyboardVector), handler);
    m.sti();
}

KeyboardHook::~KeyboardHook() {
    m_.cli();
    m_.memory().write_far(vector_address(kKeyboardVector), old_);
    m_.sti();
}

TimerHook::TimerHook(pc::Machine& m, uint32_t& ticks)
    : m_(m), old_(dos_get_vector(m, kTimerVector)) {
    // The old handler keeps the BIOS clock and sends the end of interrupt.
    const pc::FarPtr handler = m.install_routine([&ticks, chained = old_](pc::Machine& machine) {
        ++ticks;
        machine.call_interrupt_routine(chained);
    });
    dos_set_vector(m, kTimerVector, handler);
}

TimerHook::~TimerHook() {
    dos_set_vector(m_, kTimerVector, old_);
}

}  // namespace demo
