// The options screen's settings, moves and colours, without the screen.
#include <gtest/gtest.h>

#include "setup/config_file.h"
#include "setup/options_screen.h"

namespace {

using setup::Action;
using setup::ConfigImage;
using setup::OptionsState;
using setup::Settings;

// Reading folds the level byte into four choices: 0 to 2 give 0, 3 to 5 give 1, 6 and 7 give 2,
// and 8 up give 3. Writing puts back one fixed level per choice, 2, 5, 7 or 10, so a byte of 8
// shows as choice 3 and is saved as 10. Each written level reads back as the same choice.
TEST(ConfigBytes, ReadAndWrittenBack) {
    struct Case {
        ConfigImage read;
        Settings shown;
        ConfigImage written;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}},
        {{1, 10, 1}, {1, 3, 1}, {1, 10, 1}},
        {{0, 1, 0}, {0, 0, 0}, {0, 2, 0}},
        {{0, 2, 0}, {0, 0, 0}, {0, 2, 0}},
        {{0, 3, 0}, {0, 1, 0}, {0, 5, 0}},
        {{0, 4, 0}, {0, 1, 0}, {0, 5, 0}},
        {{0, 5, 0}, {0, 1, 0}, {0, 5, 0}},
        {{0, 6, 0}, {0, 2, 0}, {0, 7, 0}},
        {{0, 7, 0}, {0, 2, 0}, {0, 7, 0}},
        {{0, 8, 0}, {0, 3, 0}, {0, 10, 0}},
        {{0, 9, 0}, {0, 3, 0}, {0, 10, 0}},
        {{1, 0, 0}, {1, 0, 0}, {1, 2, 0}},
        // Out of limits: a set switch byte means on, a level past 10 is the highest choice.
        {{2, 11, 0x80}, {1, 3, 1}, {1, 10, 1}},
        {{0xFF, 0xFF, 0xFF}, {1, 3, 1}, {1, 10, 1}},
    };
    for (const auto& c : cases) {
        const Settings shown = setup::decode_config(c.read);
        // Widened to int because a stream prints a byte-sized integer as a character.
        EXPECT_EQ(shown, c.shown) << int{c.read[0]} << "," << int{c.read[1]} << ","
                                  << int{c.read[2]};
        EXPECT_EQ(setup::encode_config(shown), c.written);
    }
}

TEST(OptionsMoves, RowsWrapAndSettingsChangeOnTheirOwnRowOnly) {
    struct Case {
        uint16_t row;
        Settings before;
        Action action;
        uint16_t row_after;
        Settings after;
    };
    // Rows 0 and 2 flip with either direction, while row 1 steps through 0 to 3 and wraps at both
    // ends.
    const Case cases[] = {
        {0, {}, Action::up, 4, {}},
        {4, {}, Action::down, 0, {}},
        {2, {}, Action::down, 3, {}},
        {0, {0, 2, 0}, Action::left, 0, {1, 2, 0}},
        {0, {1, 2, 0}, Action::right, 0, {0, 2, 0}},
        {1, {0, 0, 0}, Action::left, 1, {0, 3, 0}},
        {1, {0, 3, 0}, Action::right, 1, {0, 0, 0}},
        {1, {0, 1, 0}, Action::right, 1, {0, 2, 0}},
        {2, {0, 0, 1}, Action::left, 2, {0, 0, 0}},
        {2, {0, 0, 0}, Action::right, 2, {0, 0, 1}},
        {3, {1, 2, 1}, Action::left, 3, {1, 2, 1}},
        {4, {1, 2, 1}, Action::right, 4, {1, 2, 1}},
    };
    for (const auto& c : cases) {
        OptionsState state{c.row, c.before};
        // True means the action was a move, not that something changed: left on row 3 and right on
        // row 4 return it with the state as it was.
        EXPECT_TRUE(setup::apply_action(state, c.action));
        EXPECT_EQ(state.current_row, c.row_after) << "row " << c.row;
        EXPECT_EQ(state.settings, c.after) << "row " << c.row;
    }
    // These actions return false and must leave both row and settings untouched.
    for (const Action quiet : {Action::none, Action::confirm, Action::ctrl_insert}) {
        OptionsState state{1, {1, 2, 1}};
        EXPECT_FALSE(setup::apply_action(state, quiet));
        EXPECT_EQ(state.current_row, 1);
        EXPECT_EQ(state.settings, (Settings{1, 2, 1}));
    }
}

TEST(OptionsColours, CurrentRowRedChosenChoicesYellowRestGrey) {
    using C = setup::LabelColours;
    // Slots: row names 0-4, row 0 choices 5-6, row 1 choices 7-10, row 2 choices 11-12.
    EXPECT_EQ(setup::label_colours({0, {0, 0, 0}}),
              (C{5, 14, 14, 14, 14, 9, 14, 9, 14, 14, 14, 9, 14}));
    // Each chosen slot is its row's first slot plus the setting: 5 + 1 = 6, 7 + 3 = 10 and 11 + 1
    // = 12 are yellow, and the name in slot 4 is red.
    EXPECT_EQ(setup::label_colours({4, {1, 3, 1}}),
              (C{14, 14, 14, 14, 5, 14, 9, 14, 14, 14, 9, 14, 9}));
    EXPECT_EQ(setup::label_colours({1, {0, 1, 1}}),
              (C{14, 5, 14, 14, 14, 9, 14, 14, 9, 14, 14, 14, 9}));
}

}  // namespace
