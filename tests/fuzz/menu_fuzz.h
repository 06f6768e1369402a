// One fuzz case for the window library's keyboard loops: the bytes choose a loop (every menu
// style, the pager, the move and size loops), a menu or window within the documented limits,
// and a key sequence. After every call the menu's selection, its bar offsets and the window's
// edges must still agree; any broken rule is returned as a description.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "console/console.h"
#include "core/frontend.h"
#include "core/machine.h"
#include "fuzz/byte_reader.h"
#include "support/key_feed.h"
#include "win1/win1.h"

namespace menu_fuzz {

// Turns raw bytes into a window-library session and checks the state after nearly every call.
// decode builds a Case, run_case creates the menu, window and optional frame from it and keeps
// calling the chosen loop until the keys run out or a rule breaks, and Checker holds the first
// failure. Menu and window persist between calls, so each call starts from where the last one left
// them. The Case must outlive the menu, which is built from pointers into its items. The order of
// this table and of Loop decides what a given input byte means.
inline constexpr uint16_t kKeyWords[] = {
    0x4700, 0x4800, 0x4900, 0x4B00, 0x4D00, 0x4F00, 0x5000, 0x5100,  // cursor keys
    0x3B00, 0x5200, 0x5300,                                          // F1, Ins, Del
    0x1C0D, 0x011B,                                                  // Enter, Esc
    0x1E61, 0x3042, 0x2E63, 0x0231, 0x2C7A, 0x4838,                  // a B c 1 z, keypad 8
};
inline constexpr uint16_t kEsc = 0x011B;

// count must stay last: decode uses it as the modulus, so a byte picks 0 to 9, and selection
// prints the loop as that number.
enum class Loop { roll, page, pull, hide, jump, bar, pager, move, size, menu_size, count };

inline constexpr win1::CellColor kBar{1, 1, 6, 0};          // 6Eh
// Differs from kBar so that bar_drawn can tell which of the two bars the hide style put on an
// entry.
inline constexpr win1::CellColor kInactiveBar{2, 0, 5, 0};  // 52h

struct Case {
    Loop loop = Loop::roll;
    std::vector<win1::MenuItem> items;
    int16_t left = 1, top = 1, right = 1, bottom = 1;
    int16_t scroll_bar = 0;
    bool framed = false;
    std::vector<uint16_t> keys;
};

// Counts up to the first zero, not the whole label storage.
inline int label_length(const win1::MenuItem& item) {
    return static_cast<int>(std::string(item.label.data()).size());
}

// Every read consumes input in a fixed order, so moving one changes the meaning of all later
// bytes. Reads past the end give 0, so even empty input yields a complete case: the roll style,
// one entry "a", a 1 by 1 window at 1,1 and no keys.
inline Case decode(std::span<const uint8_t> bytes) {
    fuzz_support::ByteReader r(bytes);
    Case c;
    c.loop = static_cast<Loop>(r.next(static_cast<int>(Loop::count)));
    c.scroll_bar = static_cast<int16_t>(r.next(2));
    c.framed = r.next(2) == 1;
    const bool columns = c.loop == Loop::roll || c.loop == Loop::pull || c.loop == Loop::hide ||
                         c.loop == Loop::jump;
    const int width = 1 + r.next(10);
    const int rows = 1 + r.next(c.loop == Loop::bar ? 1 : 12);
    int n = 1 + r.next(c.loop == Loop::page ? 150 : 40);
    int window_width = 0;
    if (columns) {
        // Every entry in whole columns, as these styles need.
        const int most_columns = 78 / width;
        // Caps the entries at what fits on the screen: with width 10 and one row, 78 / 10 leaves
        // at most 7.
        n = std::min(n, most_columns * rows);
        // Rounds the column count up: 5 entries in 2 rows of width 10 need (5 + 1) / 2 = 3
        // columns, so 30 cells, plus up to 2 spare ones.
        window_width = (n + rows - 1) / rows * width + r.next(3);
    } else if (c.loop == Loop::page) {
        // Room for one to four columns only, while there may be up to 150 entries, so that paging
        // takes place.
        window_width = width * (1 + r.next(4)) + r.next(3);
    } else {
        window_width = 1 + r.next(60);
    }
    // 78 is the widest interior a frame leaves, columns 2 to 79. Only spare cells can be cut here,
    // since the whole columns never exceed 78.
    window_width = std::min(window_width, 78);
    const int least = c.framed ? 2 : 1;
    const int most_right = c.framed ? 79 : 80;
    const int most_bottom = c.framed ? 24 : 25;
    // The modulus is the number of places the window fits. Framed and 78 wide gives 79 - 2 - 78 +
    // 2 = 1, so left is 2 and right 79; unframed, left can be 1 to 3.
    c.left = static_cast<int16_t>(least + r.next(most_right - least - window_width + 2));
    c.right = static_cast<int16_t>(std::min(c.left + window_width - 1, most_right));
    c.top = static_cast<int16_t>(least + r.next(most_bottom - least - rows + 2));
    c.bottom = static_cast<int16_t>(std::min(c.top + rows - 1, most_bottom));

    constexpr char kHotKeys[] = {'a', 'A', 'b', 'B', 'c', '1', 'z', '\0'};
    for (int k = 0; k < n; ++k) {
        // The first label always has the full width, because selection takes the column width from
        // it. Later ones may be shorter or empty, except in the bar style, where all are equally
        // long.
        const int length = k == 0 || c.loop == Loop::bar ? width : r.next(width + 1);
        std::string label;
        for (int i = 0; i < length; ++i) label += static_cast<char>("aAbBc 1x"[r.next(8)]);
        const int bar_length = r.next(length + 1);
        // Keeps the bar text inside the label: with length 5 and bar_length 2 the offset is 0 to
        // 3, so the substr below never starts past the end.
        const auto bar_offset = static_cast<int16_t>(r.next(length - bar_length + 1));
        // About one entry in four is inactive, with value 1 or 2; the second byte is read only for
        // those.
        const int16_t inactive = static_cast<int16_t>(r.next(4) == 0 ? 1 + r.next(2) : 0);
        c.items.push_back(win1::make_menu_item(
            label, label.substr(static_cast<size_t>(bar_offset), static_cast<size_t>(bar_length)),
            bar_offset, kHotKeys[r.next(8)], inactive));
    }
    // Each key is followed by Esc, so that the state is looked at after every key.
    while (r.more()) {
        c.keys.push_back(kKeyWords[r.next(static_cast<int>(std::size(kKeyWords)))]);
        c.keys.push_back(kEsc);
    }
    return c;
}

class Checker {
  public:
    Checker(const Case& c, pc::Machine& m) : c_(c), m_(m) {}

    // Keeps the first failure only, as later ones may just follow from it. It does not throw, so
    // the caller's loop has to look at error().
    void fail(const std::string& what) {
        if (!error_) error_ = what;
    }
    const std::optional<std::string>& error() const { return error_; }

    // The selection and its cell agree; the cell is counted from `first` (0 but in the paged
    // style), or for the bar menu is the sum of the labels before it.
    void selection(const win1::Menu& m, const win1::TextWindow& w, int16_t result) {
        const int n = m.item_count;
        const int rows = w.bottom - w.top + 1;
        // At least 1, since the paged check divides by it.
        const int width = std::max(label_length(*m.items[0]), 1);
        std::ostringstream state;
        state << "loop " << static_cast<int>(c_.loop) << " result " << result << " first "
              << m.first << " selected " << m.selected << " bar " << m.bar_x << "," << m.bar_y;
        const bool pull = c_.loop == Loop::pull || c_.loop == Loop::hide || c_.loop == Loop::jump;
        // The pull, hide and jump styles may also return 75 or 77, the scan codes of the left and
        // right arrow keys.
        if (!(result >= -1 && result < n) && !(pull && (result == 75 || result == 77))) {
            fail("result out of range: " + state.str());
        }
        // Must come before the checks below, which use selected to walk the items.
        if (m.selected < 0 || m.selected >= n) return fail("selected out of range: " + state.str());
        if (c_.loop == Loop::bar) {
            int x = 0;
            for (int k = 0; k < m.selected; ++k) x += label_length(*m.items[k]);
            if (m.bar_x != x) fail("bar offset does not match: " + state.str());
            return;
        }
        if (c_.loop == Loop::page) {
            // Entries on one page, counting whole columns only: a window 22 wide with width 5 and
            // 4 rows holds 22 / 5 = 4 columns, so 16 entries.
            const int page = std::max((w.right - w.left + 1) / width, 1) * rows;
            if (m.first < 0 || m.first > m.selected || m.selected - m.first >= page) {
                fail("page does not hold the selection: " + state.str());
            }
        } else if (m.first != 0) {
            fail("first changed: " + state.str());
        }
        const int k = m.selected - m.first;
        // Entries run down each column first, and the division must come before the
        // multiplication. With 4 rows, width 5, first 16 and selected 22, k is 6, so the bar
        // belongs at x 5, y 2.
        if (m.bar_x != k / rows * width || m.bar_y != k % rows) {
            fail("cell does not match: " + state.str());
        }
    }

    // After Esc the bar shows on the selected entry.
    void bar_drawn(const win1::Menu& m, const win1::TextWindow& w) {
        const auto& item = *m.items[m.selected];
        // An entry without bar text has no character to look for.
        if (item.bar_label[0] == '\0') return;
        if (c_.loop == Loop::jump && every_entry_inactive(m)) return;
        const int x = w.left + m.bar_x + item.bar_offset;
        const int y = w.top + (c_.loop == Loop::bar ? 0 : m.bar_y);
        if (c_.scroll_bar != 0 && x == w.right) return;  // the scroll bar covers that column
        // Window coordinates count from 1, cells from 0, on an 80 by 25 screen of 2000 cells.
        const int index = (y - 1) * 80 + (x - 1);
        if (index < 0 || index >= 2000) return;
        const auto cells = m_.text_cells();
        // Only the hide style has a second colour; in the others an inactive entry is still
        // expected to carry kBar.
        const win1::CellColor want =
            c_.loop == Loop::hide && item.inactive != 0 ? kInactiveBar : kBar;
        // Each cell is a character byte followed by its attribute byte. Only the first cell of the
        // bar is compared.
        if (cells[static_cast<size_t>(index) * 2] != static_cast<uint8_t>(item.bar_label[0]) ||
            cells[static_cast<size_t>(index) * 2 + 1] != win1::attribute_byte(want)) {
            fail("bar not drawn on entry " + std::to_string(m.selected));
        }
    }

    void edges(const win1::TextWindow& w, const win1::WindowFrame* f) {
        const bool framed = f != nullptr;
        // A frame takes one cell on every side, so a framed window must keep clear of the
        // outermost rows and columns.
        const int least = framed ? 2 : 1;
        const bool on_screen = w.left >= least && w.top >= least && w.right <= (framed ? 79 : 80) &&
                               w.bottom <= (framed ? 24 : 25) && w.left <= w.right &&
                               w.top <= w.bottom;
        if (!on_screen) fail("window left its limits");
        // The frame lies exactly one cell outside: a window from column 5 to 20 needs a frame from
        // 4 to 21.
        if (f && (f->left != w.left - 1 || f->top != w.top - 1 || f->right != w.right + 1 ||
                  f->bottom != w.bottom + 1)) {
            fail("frame does not follow the window");
        }
    }

  private:
    static bool every_entry_inactive(const win1::Menu& m) {
        for (int k = 0; k < m.item_count; ++k) {
            if (m.items[k]->inactive == 0) return false;
        }
        return true;
    }

    const Case& c_;
    pc::Machine& m_;
    std::optional<std::string> error_;
};

inline int16_t run_menu_style(const Case& c, const win1::TextWindow& w, win1::Menu& m) {
    using namespace win1;
    const CellColor& b = kBar;
    switch (c.loop) {
        case Loop::roll:
            return _menu_roll_fixed(w, m, c.scroll_bar, b.fore, b.bright, b.back, b.blink);
        case Loop::page:
            return _menu_unroll_page(w, m, c.scroll_bar, b.fore, b.bright, b.back, b.blink);
        case Loop::pull:
            return _menu_pull_fixed(w, m, c.scroll_bar, b.fore, b.bright, b.back, b.blink);
        case Loop::hide:
            return _menu_hide_fixed(w, m, c.scroll_bar, kInactiveBar.fore, kInactiveBar.bright,
                                    kInactiveBar.back, kInactiveBar.blink, 3, 0, b.fore, b.bright,
                                    b.back, b.blink);
        case Loop::jump:
            return _menu_jump_fixed(w, m, c.scroll_bar, b.fore, b.bright, b.back, b.blink);
        // Only the bar style gets here, as run_case handles the pager, move and size loops itself.
        default:
            return _menu_no_rule(w, m, c.scroll_bar, b.fore, b.bright, b.back, b.blink);
    }
}

// Runs the case; the first broken rule, or nothing.
inline std::optional<std::string> run_case(std::span<const uint8_t> bytes) {
    using namespace win1;
    const Case c = decode(bytes);
    pc::Machine machine;
    const console::MachineBinding binding(machine);
    pc::test::KeyFeed keys(c.keys);
    machine.attach(&keys);
    Checker check(c, machine);

    std::vector<const MenuItem*> table;
    // The pointers stay valid because c is const and its vector no longer grows; a null pointer
    // closes the table.
    for (const auto& item : c.items) table.push_back(&item);
    table.push_back(nullptr);
    auto menu = _menu_create(table.data(), 4, 1, 0, 0, 7, 0, 1, 0);
    auto window = _window_create(c.left, c.top, c.right, c.bottom, 1, 0);
    std::unique_ptr<WindowFrame> frame;
    // decode keeps framed windows within 2 to 79 and 2 to 24, so the frame fits the screen.
    // Otherwise frame stays null, which edges takes as unframed.
    if (c.framed) {
        frame = _frame_create(static_cast<int16_t>(c.left - 1), static_cast<int16_t>(c.top - 1),
                              static_cast<int16_t>(c.right + 1), static_cast<int16_t>(c.bottom + 1),
                              1, "fuzz", 7, 1, 1, 0, 7, 0, 1, 0);
    }
    _window_open(*window, 0);
    std::vector<std::string> texts;
    // All strings are in place before any c_str() is taken below, since growing the vector could
    // move them and leave the pointers dangling.
    for (const auto& item : c.items) texts.emplace_back(item.label.data());
    std::vector<const char*> lines;
    for (const auto& t : texts) {
        if (!t.empty()) lines.push_back(t.c_str());
    }
    lines.push_back("");

    try {
        // Keys left over after a call feed the next one, so one case can run the same loop many
        // times.
        while (keys.keys_left() > 0 && !check.error()) {
            switch (c.loop) {
                case Loop::pager:
                    _window_page(*window, lines.data(), 7, 0, 1, 0);
                    break;
                case Loop::move:
                    _window_move(*window, 1, frame.get());
                    check.edges(*window, frame.get());
                    break;
                case Loop::size:
                    _window_size(*window, 1, frame.get(), lines.data(), 7, 0, 1, 0);
                    check.edges(*window, frame.get());
                    break;
                case Loop::menu_size:
                    _menu_size(*window, 1, *menu, frame.get());
                    // Checked only if the case began at 79 or less, because an unframed window may
                    // start with its right edge at 80.
                    if (window->right > 79 && c.right <= 79) check.fail("menu window past 79");
                    break;
                default: {
                    // The entries are drawn anew before each run, the jump style with its own
                    // mapping call; the bar style gets none.
                    if (c.loop == Loop::jump) {
                        _menu_jump_mapping(*window, *menu, 5, 0, 1, 0);
                    } else if (c.loop != Loop::bar) {
                        _menu_mapping(*window, *menu);
                    }
                    const int16_t result = run_menu_style(c, *window, *menu);
                    check.selection(*menu, *window, result);
                    // Only a run that ended with -1 is expected to leave the bar on the selected
                    // entry.
                    if (result == -1) check.bar_drawn(*menu, *window);
                    break;
                }
            }
        }
    } catch (const pc::MachineStop&) {
        // The keys ran out inside a loop: the end of the case.
    }
    _window_delete(window);
    // keys is destroyed before machine, so the machine must not keep pointing to it.
    machine.attach(nullptr);
    return check.error();
}

}  // namespace menu_fuzz
