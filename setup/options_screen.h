// The options screen: a title and five rows drawn from SETUP.15. Rows 0-2 each carry a setting
// whose choices stand to the right of the row's name; confirming on row 3 saves, on row 4 leaves
// without saving.
#pragma once

#include <array>
#include <cstdint>

#include "config_file.h"
#include "input.h"
#include "setup_state.h"

namespace setup {

inline constexpr uint16_t kRowCount = 5;
inline constexpr uint16_t kLeaveWithoutSaving = 4;
inline constexpr size_t kScreenLabels = 13;

inline constexpr uint8_t kColourPlain = 14;   // light grey
inline constexpr uint8_t kColourCurrent = 5;  // bright red: the current row's name
inline constexpr uint8_t kColourChosen = 9;   // bright yellow: chosen choices and the title

struct OptionsState {
    uint16_t current_row = 0;  // 0-4
    Settings settings;
};

using LabelColours = std::array<uint8_t, kScreenLabels>;

// The colour of each screen label, in draw order, for this state.
LabelColours label_colours(const OptionsState& state);
// Applies a cursor action to the state; false for actions that do not redraw (none, confirm,
// ctrl_insert).
bool apply_action(OptionsState& state, Action action);

// Draws the title once, then redraws the rows and polls the keys until Space or Enter. Starts on
// row 0 with the settings in `state`.
void options_screen(pc::Machine& m, const SetupState& s, OptionsState& state);

enum class EditResult { saved, left_unsaved, write_failed };

// Reads CONFIG.QMB, runs the options screen, and writes the file unless left from row 4.
EditResult edit_config(pc::Machine& m, const SetupState& s);

}  // namespace setup
