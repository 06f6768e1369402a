// The pieces of the gallery: its desktop and status line, the demos the menus start, and the
// menu bar that leads to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win1/win1.h"

namespace wingallery {

// The look of the desktop behind every window; the Colours and Pattern menus change it.
struct Desktop {
    int16_t back = 1;        // background colour 0-7
    uint8_t pattern = 0xB1;  // medium shade
};

inline constexpr int16_t kStatusRow = 25;
inline constexpr int16_t kBarRow = 1;

void paint_desktop(const Desktop& d);
// The bottom row: what the keys do, or what was chosen last.
void show_status(const std::string& text);

// The demos, each opening its windows and taking them away again before it returns.
void demo_column_menu();
void demo_paged_menu();
void demo_menu_size();
void demo_move_window();
void demo_size_window();
void demo_pager();
void demo_entry_field();

// The long text of the pager: one text a paragraph, " " for a blank row, ended by an empty text.
win1::LineList pager_lines();
// One paragraph as rows of exactly `width` characters, its words filled greedily into each row
// between a blank column on the left and one on the right; a blank paragraph is one blank row.
// The library's pager writes each row as it is and leaves the rest of the window's row alone, so
// rows that fill the width are what keeps it from showing the ends of earlier lines.
std::vector<std::string> wrap_paragraph(std::string_view text, size_t width);
// Every paragraph of `paragraphs` (ended by an empty text) wrapped, one after the other.
std::vector<std::string> wrap_lines(win1::LineList paragraphs, size_t width);

// The menu bar and its pull-down menus, until Esc on the bar or Exit.
void run_menu_bar(Desktop& desktop);

}  // namespace wingallery
