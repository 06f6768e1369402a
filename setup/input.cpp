#include "input.h"

#include <array>
#include <utility>

namespace setup {

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint16_t kSystemControlB = 0x61;
constexpr uint8_t kAcknowledgeBit = 0x80;
constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kBreakBit = 0x80;
constexpr uint16_t kTicksToWait = 3;

// Tested in this order; the first key down decides.
constexpr std::array<std::pair<uint8_t, Action>, 8> kActionKeys = {{
    {0x48, Action::up},
    {0x50, Action::down},
    {0x4B, Action::left},
    {0x4D, Action::right},
    {0x39, Action::confirm},  // Space
    {0x1C, Action::confirm},  // Enter
    {0x1D, Action::ctrl_insert},
    {0x52, Action::ctrl_insert},
}};

}  // namespace

void keyboard_handler(pc::Machine& m, InputState& input) {
    m.cli();
    const uint8_t code = m.in8(kKeyboardData);
    // The PC/XT acknowledge: pulse bit 7 of port B high, then put the old value back.
    const uint8_t port_b = m.in8(kSystemControlB);
    m.out8(kSystemControlB, port_b | kAcknowledgeBit);
    m.out8(kSystemControlB, port_b);
    // Prefix bytes (E0h, E1h) are stored like any code; the code after E0h is stored under its
    // own number, so grey and keypad cursor keys share entries.
    input.key_state[code & 0x7F].store((code & kBreakBit) ? 0x00 : kKeyDown,
                                       std::memory_order_relaxed);
    m.out8(kPicCommand, kEndOfInterrupt);
    m.sti();
}

void timer_handler(pc::Machine& m, InputState& input) {
    m.call_interrupt_routine(input.saved_timer);
    m.cli();
    input.tick_count.fetch_add(1, std::memory_order_relaxed);
    m.sti();
}

uint8_t key_down(const InputState& input, uint8_t scan_code) {
    return input.key_state[scan_code & 0x7F].load(std::memory_order_relaxed);
}

Action read_action(const InputState& input) {
    for (const auto& [scan_code, action] : kActionKeys) {
        if (key_down(input, scan_code) == kKeyDown) return action;
    }
    return Action::none;
}

void wait_ticks(pc::Machine& m, InputState& input) {
    input.tick_count.store(0, std::memory_order_relaxed);
    // Only the timer handler moves the count, so sleep until the next interrupt between looks.
    while (input.tick_count.load(std::memory_order_relaxed) < kTicksToWait) m.halt();
}

}  // namespace setup
