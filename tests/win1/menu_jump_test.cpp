// The pull-down menu that skips inactive entries, and its drawing with the mark colour.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace win1_test {
namespace {

using namespace win1;

// Seven entries "e0".."e6", hot keys 'a'..'g', in a window of three rows.
MenuTable jump_table(const std::set<int>& inactive, int16_t value = 1) {
    std::vector<MenuItem> entries;
    for (int k = 0; k < 7; ++k) {
        // Each label is six columns wide, so three columns fill a window from 10 to 27 exactly.
        // Entry 3 is "e3d   ", with its hot-key letter in the third cell. The cast is needed
        // because 'a' + k is an int, which cannot be appended to a string with +.
        const std::string label = "e" + std::to_string(k) + static_cast<char>('a' + k) + "   ";
        entries.push_back(make_menu_item(label, label, 0, static_cast<char>('a' + k),
                                         inactive.count(k) ? value : int16_t{0}));
    }
    return MenuTable(std::move(entries));
}

// A start position, the keys, and the expected result and selection. The two differ when the call
// returns no entry: -1 for Esc, 75 for Left and 77 for Right.
struct JumpCase {
    const char* name;
    std::set<int> inactive;
    int start;
    std::vector<Key> keys;
    int16_t result;
    int selected;
};

std::ostream& operator<<(std::ostream& os, const JumpCase& c) {
    return os << c.name;
}

class JumpMoves : public MenuTest, public ::testing::WithParamInterface<JumpCase> {};

// The skip goes on in the direction of the move and wraps. With 0, 1 and 6 inactive, Up from 2
// passes 1, 0 and 6 and stops on 5, whose cell is column 1, row 2. A start on an inactive entry is
// moved forward before the first key counts, but a hot key returns its entry even if that entry is
// inactive.
TEST_P(JumpMoves, SkipInactiveEntries) {
    const auto& c = GetParam();
    const auto table = jump_table(c.inactive);
    const auto w = open_window(10, 5, 27, 7);
    auto m = make_menu(table);
    _menu_jump_mapping(*w, *m, 0, 1, 1, 0);
    // The drawing does not depend on this start entry, but the menu loop does: the selection and
    // its cell have to agree before the call.
    select(*m, *w, c.start);
    feed(c.keys);
    EXPECT_EQ(_menu_jump_fixed(*w, *m, 0, kBar.fore, kBar.bright, kBar.back, kBar.blink), c.result);
    EXPECT_EQ(m->selected, c.selected);
    expect_cell_matches(*m, *w);
    // After Left and Right only the selection and its cell are checked, not the bar on the screen.
    if (c.result != 75 && c.result != 77) expect_bar_on_selected(*m, *w);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JumpMoves,
    ::testing::Values(
        JumpCase{"HomeSkipsForward", {0, 1}, 4, {key::kHome, key::kEnter}, 2, 2},
        JumpCase{"PgUpSkipsForward", {0, 1}, 4, {key::kPgUp, key::kEnter}, 2, 2},
        JumpCase{"UpWrapsBackToLastActive", {0, 1, 6}, 2, {key::kUp, key::kEnter}, 5, 5},
        JumpCase{"EndSkipsBackward", {6}, 0, {key::kEnd, key::kEnter}, 5, 5},
        JumpCase{"PgDnSkipsBackward", {5, 6}, 0, {key::kPgDn, key::kEnter}, 4, 4},
        JumpCase{"DownWrapsToFirstActive", {0, 6}, 5, {key::kDown, key::kEnter}, 1, 1},
        JumpCase{"DownPassesBottomOfColumn", {2}, 1, {key::kDown, key::kEnter}, 3, 3},
        JumpCase{"UpPassesTopOfColumn", {3}, 4, {key::kUp, key::kEnter}, 2, 2},
        JumpCase{"StartOnInactiveSkipsForward", {3}, 3, {key::kEsc}, -1, 4},
        JumpCase{"NonMatchingCharacterKeepsPlace", {3}, 3, {typed('z'), key::kEsc}, -1, 4},
        JumpCase{"HotKeyOfInactiveEntryReturnsIt", {3}, 0, {typed('d')}, 3, 3},
        JumpCase{"LeftReturns75", {0}, 2, {key::kLeft}, 75, 2},
        JumpCase{"RightReturns77", {}, 6, {key::kRight}, 77, 6}),
    [](const auto& p) { return std::string(p.param.name); });

struct AllInactiveCase {
    const char* name;
    Key ending;
    int16_t result;
};

class JumpAllInactive : public MenuTest, public ::testing::WithParamInterface<AllInactiveCase> {};

// With no active entry to stop on, the skip must still end instead of circling forever. Seven keys
// that would otherwise move, choose or do nothing come first, and only the last one may end the
// call. Even the hot key 'a' is ignored here, unlike in a menu with some active entry.
TEST_P(JumpAllInactive, OnlyEscLeftAndRightEnd) {
    const auto table = jump_table({0, 1, 2, 3, 4, 5, 6});
    const auto w = open_window(10, 5, 27, 7);
    auto m = make_menu(table);
    _menu_jump_mapping(*w, *m, 0, 1, 1, 0);
    select(*m, *w, 4);
    // Taken after the drawing and before the loop, so any difference later comes from the loop.
    const auto before = screen();
    feed({key::kEnter, key::kUp, key::kDown, key::kHome, key::kEnd, typed('a'), key::kF1,
          GetParam().ending});
    EXPECT_EQ(_menu_jump_fixed(*w, *m, 1, kBar.fore, kBar.bright, kBar.back, kBar.blink),
              GetParam().result);
    // An empty queue proves that the call did not return early on one of the seven keys before the
    // ending one.
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(screen(), before);  // neither bar nor scroll bar
    EXPECT_EQ(m->selected, 4);    // N steps bring the skip back where it began
    expect_cell_matches(*m, *w);
}

INSTANTIATE_TEST_SUITE_P(Endings, JumpAllInactive,
                         ::testing::Values(AllInactiveCase{"Esc", key::kEsc, -1},
                                           AllInactiveCase{"Left", key::kLeft, 75},
                                           AllInactiveCase{"Right", key::kRight, 77}),
                         [](const auto& p) { return std::string(p.param.name); });

// Neither Enter nor Home may end the call, so it asks for a third key. With none queued the test
// machine stops by throwing, which is the only way out of the loop here.
TEST_F(MenuTest, JumpAllInactiveKeepsWaitingWithoutAnEndingKey) {
    const auto table = jump_table({0, 1, 2, 3, 4, 5, 6});
    const auto w = open_window(10, 5, 27, 7);
    auto m = make_menu(table);
    feed({key::kEnter, key::kHome});
    EXPECT_THROW(_menu_jump_fixed(*w, *m, 0, 0, 0, 7, 0), pc::MachineStop);
}

// The value of `inactive` matters for the colour but not for the skipping: 1 gets the mark colour,
// 2 keeps the text colour, and both are passed over. With three rows, entries 0 to 2 start in
// column 10, 3 to 5 in column 16, and 6 in column 22, where only three of its six cells fit.
TEST_F(MenuTest, JumpMappingMarksOnlyInactiveOneInWholeColumns) {
    auto entries = jump_table({}).items;
    entries[1].inactive = 1;
    entries[2].inactive = 2;
    entries[4].inactive = 1;  // in the clipped column
    const MenuTable table(std::move(entries));
    // Two whole columns of six, and three cells of the third.
    const auto w = open_window(10, 5, 24, 7);
    auto m = make_menu(table);
    // The mark colour 5, 1, 0, 0 gives 5 + 8 = 0Dh on black, which cannot be confused with the
    // text's 17h or the hot key's 1Ch.
    _menu_jump_mapping(*w, *m, 5, 1, 0, 0);
    EXPECT_EQ(attr(10, 6), 0x0D);  // entry 1: mark colour
    EXPECT_EQ(attr(12, 6), 0x1C);  // its hot-key letter still in the hot colour
    EXPECT_EQ(attr(10, 7), 0x17);  // entry 2, inactive 2: text colour
    EXPECT_EQ(attr(16, 5), 0x17);  // entry 3
    EXPECT_EQ(attr(17, 6), 0x0D);  // entry 4
    EXPECT_EQ(row_text(22, 5, 3), "e6g");
    EXPECT_EQ(attr(22, 5), 0x17);  // entry 6 in the clipped column
    EXPECT_EQ(attr(24, 5), 0x1C);
    // And the skipping passes over both kinds.
    feed({key::kDown, key::kEnter, key::kDown, key::kEnter});
    // Both calls draw on the same queue and the selection carries over. Down from 0 passes 1 and 2
    // and stops on 3; in the second call Down from 3 passes 4 and stops on 5.
    EXPECT_EQ(_menu_jump_fixed(*w, *m, 0, 0, 0, 7, 0), 3);
    EXPECT_EQ(_menu_jump_fixed(*w, *m, 0, 0, 0, 7, 0), 5);
}

}  // namespace
}  // namespace win1_test
