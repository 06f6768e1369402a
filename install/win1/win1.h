// win1: the text-window library. Records and operations in one header, grouped by concern:
// screen cells and colours, windows and their save buffers, shadows, frames, the text entry
// field. Further groups (window move/size/paging, menus) go below the last one.
//
// Positions are 1-based columns 1..80 and rows 1..25; rectangles are inclusive corners.
// Nothing clips: a run of cells that passes column 80 goes on at column 1 of the next row.
// Colours are four 16-bit components, always in the order fore, bright, back, blink.
//
// Records are made on the heap by the create operations and owned by the caller through the
// unique_ptr they return: a TextWindow is released with _window_delete (which first takes it
// off the screen), a WindowFrame by resetting its pointer. The library keeps no list of windows;
// overlapping windows are closed in the reverse order of their opening.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace win1 {

// ---------------------------------------------------------------------------------------------
// Screen cells and colours

struct CellColor {
    int16_t fore = 0;    // 0-7
    int16_t bright = 0;  // 1: bright foreground
    int16_t back = 0;    // 0-7
    int16_t blink = 0;   // 1: attribute bit 7 (blink, or a bright background)
};

// fore + 8 * bright + 16 * back + 128 * blink, added in 16 bits; the low byte is the
// attribute. Nothing is masked: a component out of its range carries into the next bits.
uint8_t attribute_byte(int16_t fore, int16_t bright, int16_t back, int16_t blink);
inline uint8_t attribute_byte(const CellColor& c) {
    return attribute_byte(c.fore, c.bright, c.back, c.blink);
}

// One cell; the low 8 bits of `ch` are the character code. A cell outside the screen is not
// written.
void _cpoke(int16_t ch, int16_t x, int16_t y, int16_t fore, int16_t bright, int16_t back,
            int16_t blink);
// The characters of `text` into consecutive cells from (x, y), all in one attribute.
void _spoke(const char* text, int16_t x, int16_t y, int16_t fore, int16_t bright, int16_t back,
            int16_t blink);
// printf-style text written as _spoke writes it; output past 119 characters is cut.
void wprintf(int16_t x, int16_t y, int16_t fore, int16_t bright, int16_t back, int16_t blink,
             const char* format, ...) __attribute__((format(printf, 7, 8)));

inline constexpr int kWprintfBuffer = 120;

void _cursor(int16_t start, int16_t end);  // cursor from scan line start to end
void CursorOff();                          // hides the cursor: _cursor(15, 0)
void _background_attrib(int16_t mode);     // 0: bit 7 is a bright background; 1: it blinks

// ---------------------------------------------------------------------------------------------
// Windows

// A cell buffer: 2 bytes a cell (character, attribute), row by row, as gettext fills it.
using CellBuffer = std::vector<uint8_t>;

struct TextWindow {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t back = 0, blink = 0;           // colour of the blanks of a window opened blank
    std::optional<CellBuffer> outer_save;  // the screen under it, from open to close
    std::optional<CellBuffer> inner_save;  // its own cells, from close to the next open
    int16_t is_open = 0;
};

struct Rect {
    int16_t left, top, right, bottom;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The window grown by the room of a one-cell frame and a shadow (1 left, 1 up, 3 right,
// 2 down), cut at the screen's edges; a window beyond the screen stays beyond it.
Rect outer_rect(const TextWindow& w);
// Cells of the two save buffers: the uncut outer rectangle (at most a whole screen), and the
// window itself.
int outer_buffer_cells(const TextWindow& w);
int inner_buffer_cells(const TextWindow& w);

std::unique_ptr<TextWindow> _window_create(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                           int16_t back, int16_t blink);
// restore 1: show the contents saved at the last close; otherwise open blank.
void _window_open(TextWindow& w, int16_t restore);
// restore 1: put back the screen under the window; otherwise leave its image there.
void _window_close(TextWindow& w, int16_t restore);
// Closes an open window (screen put back) and releases it; `w` is empty afterwards.
void _window_delete(std::unique_ptr<TextWindow>& w);

void _window_extrn_save(TextWindow& w);
void _window_extrn_restore(TextWindow& w);
void _window_intern_save(TextWindow& w);
void _window_intern_restore(TextWindow& w);

// ---------------------------------------------------------------------------------------------
// Shadows

// The attribute of a cell in shadow: dim foreground on black, a bright background kept dim,
// black on black as light grey.
uint8_t shadow_attribute(uint8_t a);
// Darkens the cells two columns right and one row down of the frame (framed != 0) or of the
// bare window (framed 0), less the cells that frame or window cover.
void _window_shadow(const TextWindow& w, int16_t framed);

// ---------------------------------------------------------------------------------------------
// Frames

struct WindowFrame {
    int16_t left = 0, top = 0, right = 0, bottom = 0;  // the border's own corner cells
    int16_t style = 0;       // 1 single, 2 double, 3 double sides, 4 double top; else plain
    const char* title = "";  // the caller's text, not copied: it must outlive the frame
    CellColor title_color;
    CellColor border_color;
};

std::unique_ptr<WindowFrame> _frame_create(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                           int16_t style, const char* title, int16_t title_fore,
                                           int16_t title_bright, int16_t title_back,
                                           int16_t title_blink, int16_t border_fore,
                                           int16_t border_bright, int16_t border_back,
                                           int16_t border_blink);
// Draws the border (corners, top and bottom edges, sides) and the centred title when it fits.
void _frame_mapping(const WindowFrame& f);

// ---------------------------------------------------------------------------------------------
// Text entry field

// Edits `text` (a buffer of `max_length` bytes, at least 1) in a field on row top + y_offset of
// the open window `w`, from column left + x_offset to the window's right column. Returns 0 after
// Enter, with the text up to its first blank (at most max_length - 1 characters) in `text`;
// -1 after Esc, with `text` untouched.
int16_t _window_entry(TextWindow& w, char* text, int16_t fore, int16_t bright, int16_t back,
                      int16_t blink, int16_t x_offset, int16_t y_offset, int16_t max_length);

// ---------------------------------------------------------------------------------------------
// Window move, size and paging
//
// A line list is an array of pointers to texts ended by a pointer to an empty text (not by a
// null pointer). A line ends at its first line feed or at its NUL.

using LineList = const char* const*;

// Keyboard loops over an open window (shadow and frame already drawn). They return the ASCII
// code of the key that ended them: 13 Enter or 27 Esc. `frame` may be null: no frame. With a
// frame the window keeps it on the screen (columns 2..79, rows 2..24) and the frame moves or
// stretches with it; `shadow` 1 redraws the window's shadow after each step.
int16_t _window_move(TextWindow& w, int16_t shadow, WindowFrame* frame);
int16_t _window_size(TextWindow& w, int16_t shadow, WindowFrame* frame, LineList lines,
                     int16_t fore, int16_t bright, int16_t back, int16_t blink);
// Pages through `lines` with Home, End, Up, Down, PgUp and PgDn, showing the position on a
// scroll bar in the window's last column.
int16_t _window_page(TextWindow& w, LineList lines, int16_t fore, int16_t bright, int16_t back,
                     int16_t blink);

// Draws the lines from the window's top row, each cut at its right column; rows past the
// list's end are blanked in the given colours.
void _window_fixed(const TextWindow& w, LineList lines, int16_t fore, int16_t bright, int16_t back,
                   int16_t blink);
// A vertical scroll bar in the window's column `right`: arrows at both ends, a track between
// them and a thumb at `fraction` (0 to 1) of the track.
void _window_bar(const TextWindow& w, double fraction);
// The row of the thumb that _window_bar draws, for a window `height` rows high (3 or more).
int16_t scroll_thumb_offset(int16_t height, double fraction);

// ---------------------------------------------------------------------------------------------
// Menus
//
// A menu shows the entries of an application's table inside an open window; the selection
// styles move a bar over them and return the index chosen (Enter or a hot key), -1 for Esc, or,
// in the pull-down styles, 75 for Left and 77 for Right. The Menu keeps `selected` with the
// offsets (`bar_x`, `bar_y`) of its cell from the window's top left corner between calls.
//
// Column layout: rows R = the window's height, column width W = the length of entry 0's label
// (at least 1: an empty first label gives columns one cell wide); the entry k places after
// `first` lies in column k / R, row k % R.

struct MenuItem {
    std::array<char, 65> user_data{};  // the application's own; no menu operation touches it
    std::array<char, 60> label{};      // NUL-ended, at most 59 characters
    std::array<char, 60> bar_label{};  // drawn in the bar's colour when selected
    int16_t bar_offset = 0;            // column of bar_label within the entry's cell
    char hotkey = '\0';                // marked at its first occurrence in label; NUL: none
    int16_t inactive = 0;              // non-zero: skipped or drawn apart by some styles
};

// An entry with its texts cut to 59 characters.
MenuItem make_menu_item(std::string_view label, std::string_view bar_label, int16_t bar_offset,
                        char hotkey, int16_t inactive = 0);

struct Menu {
    const MenuItem* const* items = nullptr;  // the application's table, ended by a null pointer
    int16_t first = 0;                       // entry in the window's top left cell
    int16_t selected = 0;
    CellColor text_color;
    CellColor hot_color;
    int16_t bar_x = 0;  // column offset of the selected entry's cell from the window's left
    int16_t bar_y = 0;  // row offset from the window's top
    int16_t item_count = 0;
};

// Note the order: the hot-key colour comes first here, the text colour first in the record.
// A null table gives a menu of no entries. Empty when there is no memory for the record.
std::unique_ptr<Menu> _menu_create(const MenuItem* const* items, int16_t hot_fore,
                                   int16_t hot_bright, int16_t hot_back, int16_t hot_blink,
                                   int16_t text_fore, int16_t text_bright, int16_t text_back,
                                   int16_t text_blink);

// Clears the window and draws the entries from `first` in whole columns, then the start of the
// next column cut at the window's right edge.
void _menu_mapping(const TextWindow& w, const Menu& m);
// Lets the user resize the menu's window (bottom and right edges, at most row 24 and column 79,
// at least one row and W columns); 13 after Enter, 27 after Esc.
int16_t _menu_size(TextWindow& w, int16_t shadow, const Menu& m, WindowFrame* frame);

// The selection styles. `scroll_bar` non-zero shows (selected + 1) / N on a scroll bar in the
// window's last column. A menu of no entries returns -1 at once, reading no key.

// Column menu whose entries all fit the window: the bar moves over the grid and wraps.
int16_t _menu_roll_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                         int16_t bright, int16_t back, int16_t blink);
// Column menu with more entries than the window shows: the page scrolls; no hot keys.
int16_t _menu_unroll_page(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                          int16_t bright, int16_t back, int16_t blink);
// Pull-down menu: Left and Right end the selection with 75 and 77.
int16_t _menu_pull_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                         int16_t bright, int16_t back, int16_t blink);
// As _menu_pull_fixed, with inactive entries in colours of their own: c1..c4 the bar on an
// inactive entry, (c3, c4, c5, c6) an inactive label, c7..c10 the bar on any other entry and
// the bar after a hot key.
int16_t _menu_hide_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t c1, int16_t c2,
                         int16_t c3, int16_t c4, int16_t c5, int16_t c6, int16_t c7, int16_t c8,
                         int16_t c9, int16_t c10);
// _menu_mapping with the labels of entries whose `inactive` is 1 in the mark colour.
void _menu_jump_mapping(const TextWindow& w, const Menu& m, int16_t mark_fore, int16_t mark_bright,
                        int16_t mark_back, int16_t mark_blink);
// As _menu_pull_fixed, with the bar passing over inactive entries. With every entry inactive
// no bar is drawn and only Esc, Left and Right end it.
int16_t _menu_jump_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                         int16_t bright, int16_t back, int16_t blink);
// A one-row menu bar on the window's top row, each entry as wide as its label.
void _menu_norule_mapping(const TextWindow& w, const Menu& m);
// Draws the bar menu, then lets the user choose; entries are counted from entry 0.
int16_t _menu_no_rule(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                      int16_t bright, int16_t back, int16_t blink);

}  // namespace win1
