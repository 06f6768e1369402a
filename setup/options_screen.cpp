/*
 * Runs the options screen from reading the settings to deciding whether to write them back.
 * edit_config loads the settings into an OptionsState, which options_screen then changes in place.
 * Each round colours the labels from that state, draws them, pauses, and waits for a key to apply.
 * When confirm arrives, the row the cursor stands on is left in the state, and edit_config chooses
 * between saving and leaving by it.
 */
#include "options_screen.h"

#include "tile_renderer.h"

namespace setup {

namespace {

struct ScreenLabel {
    uint16_t label;
    uint16_t offset;  // 80 x y + x / 8
};

constexpr ScreenLabel kTitle = {0, 830};
constexpr uint8_t kTitleColour = kColourChosen;

// In draw order; a label's colour slot is its index here.
constexpr std::array<ScreenLabel, kScreenLabels> kScreen = {{
    {10, 8020},  // row names
    {20, 11220},
    {30, 14420},
    {100, 20020},
    {101, 21620},
    {11, 8040},  // row 0: two choices, 80 pixels apart
    {12, 8050},
    {21, 11240},  // row 1: four choices, 32 pixels apart
    {22, 11244},
    {23, 11248},
    {24, 11252},
    {31, 14440},  // row 2: two choices
    {32, 14450},
}};

// Where each setting's choices begin in kScreen: label 11 is at index 5, 21 at 7 and 31 at 11.
// Reordering or inserting labels there means changing these three as well.
constexpr size_t kFirstSwitchSlot = 5;
constexpr size_t kLevelSlot = 7;
constexpr size_t kSecondSwitchSlot = 11;

void draw_rows(pc::Machine& m, const SetupState& s, const LabelColours& colours) {
    for (size_t i = 0; i < kScreen.size(); ++i) {
        draw_label(m, s, kScreen[i].label, colours[i], kScreen[i].offset);
    }
}

Action wait_for_action(pc::Machine& m, const InputState& input) {
    for (;;) {
        const Action action = read_action(input);
        if (action != Action::none && action != Action::ctrl_insert) return action;
        m.halt();  // only the keyboard handler can change the answer
    }
}

}  // namespace

LabelColours label_colours(const OptionsState& state) {
    LabelColours colours;
    colours.fill(kColourPlain);
    // Settings are kept within their choices, so every slot below lies in the table.
    colours[state.current_row % kRowCount] = kColourCurrent;
    // With row 1 current and settings 0, 2 and 1, slot 1 gets the current colour and slots 5, 9
    // and 12 the chosen one.
    colours[kFirstSwitchSlot + (state.settings.first_switch & 1)] = kColourChosen;
    colours[kLevelSlot + state.settings.level_index % kLevelChoices] = kColourChosen;
    colours[kSecondSwitchSlot + (state.settings.second_switch & 1)] = kColourChosen;
    return colours;
}

bool apply_action(OptionsState& state, Action action) {
    Settings& set = state.settings;
    switch (action) {
        case Action::up:
            // Adding kRowCount - 1 steps back without going negative: row 0 gives (0 + 4) % 5 = 4.
            state.current_row =
                static_cast<uint16_t>((state.current_row + kRowCount - 1) % kRowCount);
            break;
        case Action::down:
            state.current_row = static_cast<uint16_t>((state.current_row + 1) % kRowCount);
            break;
        case Action::left:
        case Action::right: {
            const bool right = action == Action::right;
            // With two choices, left and right both flip the setting. Rows 3 and 4 have none, so
            // nothing changes there.
            if (state.current_row == 0) set.first_switch ^= 1;
            if (state.current_row == 2) set.second_switch ^= 1;
            if (state.current_row == 1) {
                set.level_index = static_cast<uint16_t>(
                    (set.level_index + (right ? 1 : kLevelChoices - 1)) % kLevelChoices);
            }
            break;
        }
        default:
            return false;
    }
    return true;
}

void options_screen(pc::Machine& m, const SetupState& s, OptionsState& state) {
    draw_label(m, s, kTitle.label, kTitleColour, kTitle.offset);
    state.current_row = 0;
    for (;;) {
        draw_rows(m, s, label_colours(state));
        // The pause comes before the keys are read, so a key held down moves one step per pause.
        wait_ticks(m, *s.input);
        const Action action = wait_for_action(m, *s.input);
        if (action == Action::confirm) return;
        apply_action(state, action);
    }
}

EditResult edit_config(pc::Machine& m, const SetupState& s) {
    OptionsState state;
    state.settings = read_config(m, s);
    options_screen(m, s, state);
    if (state.current_row == kLeaveWithoutSaving) return EditResult::left_unsaved;
    return write_config(m, s, state.settings) ? EditResult::saved : EditResult::write_failed;
}

}  // namespace setup
