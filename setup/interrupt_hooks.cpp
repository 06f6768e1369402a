#include "interrupt_hooks.h"

#include "dos_calls.h"

namespace setup {

namespace {

// The vector table entry of interrupt 9: offset word at 0000:0024h, segment word at 0000:0026h.
constexpr uint32_t kKeyboardEntry = kKeyboardVector * 4;

}  // namespace

void hook_timer(pc::Machine& m, SetupState& s, pc::FarPtr handler) {
    s.input->saved_timer = dos::get_vector(m, kTimerVector);
    dos::set_vector(m, kTimerVector, handler);
}

void hook_keyboard(pc::Machine& m, SetupState& s, pc::FarPtr handler) {
    m.cli();
    s.saved_keyboard = m.memory().read_far(kKeyboardEntry);
    m.memory().write_far(kKeyboardEntry, handler);
    m.sti();
}

void unhook_timer(pc::Machine& m, const SetupState& s) {
    dos::set_vector(m, kTimerVector, s.input->saved_timer);
}

void unhook_keyboard(pc::Machine& m, const SetupState& s) {
    m.cli();
    m.memory().write_far(kKeyboardEntry, s.saved_keyboard);
    m.sti();
}

}  // namespace setup
