#include "setup_run.h"

#include "dos_calls.h"
#include "input.h"
#include "interrupt_hooks.h"
#include "options_screen.h"
#include "picture_file.h"
#include "program_data.h"
#include "reserve_memory.h"
#include "video_mode.h"

namespace setup {

namespace {

// Where the program's data lies: in its own block, past the program segment prefix.
uint16_t place_program_data(pc::Machine& m, uint16_t psp) {
    const auto segment = static_cast<uint16_t>(psp + data::kParagraphsAfterPsp);
    data::place(m, segment);
    return segment;
}

}  // namespace

int setup_program(pc::Machine& m) {
    SetupState s;
    const uint16_t psp = dos::program_segment(m).value_or(0);
    s.data_segment = place_program_data(m, psp);

    reserve_memory(m, s, psp);
    if (!load_picture(m, s)) {
        // Still in text mode with nothing hooked; CONFIG.QMB has not been touched.
        dos::print(m, s.data_segment, data::kPictureMessage);
        dos::terminate(m, kExitFailure);
    }
    enter_graphics(m, s);

    // The handlers hold the shared input state, so they stay valid as long as they are callable.
    const pc::FarPtr timer = m.install_routine(
        [input = s.input](pc::Machine& machine) { timer_handler(machine, *input); });
    const pc::FarPtr keyboard = m.install_routine(
        [input = s.input](pc::Machine& machine) { keyboard_handler(machine, *input); });
    hook_timer(m, s, timer);
    hook_keyboard(m, s, keyboard);

    const EditResult result = edit_config(m, s);

    unhook_timer(m, s);
    unhook_keyboard(m, s);
    enter_text(m);
    if (result == EditResult::write_failed) {
        dos::print(m, s.data_segment, data::kConfigMessage);
        dos::terminate(m, kExitFailure);
    }
    dos::terminate(m, kExitOk);
}

}  // namespace setup
