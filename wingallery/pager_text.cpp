// The text the pager shows: a short guide to the library, long enough to page through.
#include <algorithm>
#include <array>
#include <string_view>

#include "wingallery/gallery_parts.h"

namespace wingallery {

namespace {

// One text a paragraph (a heading is a paragraph of its own), " " for a blank row; wrapped to
// the window when the pager opens.
constexpr std::array kParagraphs{
    "A TOUR OF THE TEXT-WINDOW LIBRARY",
    " ",
    "Everything on this screen is drawn straight into the colour text buffer, one cell at a "
    "time: a character and its attribute. Nothing clips, so a run of cells that passes column"
    " 80 goes on at column 1 of the next row.",
    " ",
    "WINDOWS",
    "A window saves the screen under it when it opens and puts it back when it closes. It "
    "also keeps its own contents while it is closed, so it can come back as it was. Windows "
    "that overlap are closed in the reverse order of their opening; the library keeps no list"
    " of them.",
    " ",
    "SHADOWS AND FRAMES",
    "A shadow darkens the cells two columns right of and one row below a window. A frame "
    "draws a border in one of five styles, with a title in the middle of its top edge when "
    "the title fits.",
    " ",
    "MOVING AND SIZING",
    "The move loop moves a window and its frame with the arrow keys and keeps the frame on "
    "the screen. The size loop moves the bottom and right edges; the window comes back blank "
    "at each new size and its lines are drawn again from the top.",
    " ",
    "THIS PAGER",
    "Up and Down move one line, PgUp and PgDn a whole window, Home and End to the ends. The "
    "last position shows the last lines above one blank row. The scroll bar on the right "
    "shows how far down the text you are; its arrows sit at both ends and the bright cell is "
    "the thumb.",
    " ",
    "MENUS",
    "A menu shows the entries of a table in columns that fit its window. The selection bar "
    "moves with the cursor keys; a letter chooses the entry whose hot key it is, in either "
    "case. Enter chooses the entry under the bar, Esc goes back. The paged menu's entries "
    "have no hot keys.",
    " ",
    "The column menu wraps around at both ends. The paged menu scrolls when the bar would "
    "leave the window, by an entry, a column or a page.",
    " ",
    "Pull-down menus hand Left and Right back to the menu bar, which opens the neighbouring "
    "menu. One of them shows unavailable entries in a colour of their own and lets the bar "
    "stop on them; another one skips them.",
    " ",
    "The menu bar itself lays its entries side by side on one row, each as wide as its own "
    "label.",
    " ",
    "THE ENTRY FIELD",
    "The first key typed replaces the whole preset text. Ins switches between overwrite and "
    "insert, with a taller cursor for insert. Home, End, Left and Right move the cursor; Del "
    "and Backspace delete. Letters are stored as capitals, and the text handed back ends at "
    "its first blank.",
    " ",
    "KEYS",
    "Every loop reads keys from the BIOS: the scan code in the high byte, the character in "
    "the low byte, and 0 there for cursor and editing keys.",
    " ",
    "COLOURS",
    "Each colour is four numbers: foreground, bright, background and blink. The gallery turns"
    " the blink bit into a bright background, so all sixteen background colours can show.",
    " ",
    "This is the end of the text.",
    "",
};

}  // namespace

// The list ends at its first empty text.
win1::LineList pager_lines() {
    // The array is a namespace-scope constant, so the pointer stays valid after the return. No
    // length goes with it: the closing "" must stay the last element, and a "" placed earlier
    // would cut the text short there.
    return kParagraphs.data();
}

// Words gather in `row` without margins, and `finish` adds these when a row is full. With width 8
// the room is 6: "to the pager" first gives "to the" (2 + 1 + 3 = 6, which still fits), then
// "pager" would need 12, so the rows are " to the " and " pager  ".
std::vector<std::string> wrap_paragraph(std::string_view text, size_t width) {
    std::vector<std::string> rows;
    // A blank column on each side: the left one as the library's own windows keep, the right
    // one so that no word touches the scroll bar.
    if (width < 3) return rows;
    // The check above keeps this at 1 or more. A width below 2 would wrap around to a huge number,
    // and a room of 0 would leave the cutting loop below removing nothing, forever.
    const size_t room = width - 2;
    std::string row;
    auto finish = [&] {
        // `row` holds at most `room` characters here, so with the left blank it is still shorter
        // than `width`: the resize only pads, and at least one blank ends the row.
        row.insert(0, " ");
        row.resize(width, ' ');
        rows.push_back(std::move(row));
        // A moved-from string has unspecified contents, so it is cleared before the next row
        // starts in it.
        row.clear();
    };
    // `at` is on the first character of a word, or npos when none is left, so leading and repeated
    // blanks vanish and a paragraph of blanks skips the loop.
    for (size_t at = text.find_first_not_of(' '); at != std::string_view::npos;) {
        // The last word has no blank after it; the npos from `find` is then brought down to the
        // end of the text.
        const size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        at = text.find_first_not_of(' ', end);
        if (!row.empty() && row.size() + 1 + word.size() > room) finish();
        // A word longer than the room is cut where the row ends.
        for (; word.size() > room; word.remove_prefix(room)) {
            if (!row.empty()) finish();
            // With a room of 6, a word of 14 gives two full rows of 6, and the last 2 characters
            // start a row that later words may join.
            row = word.substr(0, room);
            finish();
        }
        if (word.empty()) continue;
        if (!row.empty()) row += ' ';
        row += word;
    }
    // The second test gives a blank paragraph its one blank row.
    if (!row.empty() || rows.empty()) finish();
    return rows;
}

std::vector<std::string> wrap_lines(win1::LineList paragraphs, size_t width) {
    std::vector<std::string> rows;
    if (width < 3) return rows;
    // Only the first character is tested, so " " goes on to become a blank row while "" ends the
    // list; a null pointer can't serve as the end mark.
    for (; paragraphs[0][0] != '\0'; ++paragraphs) {
        for (auto& row : wrap_paragraph(paragraphs[0], width)) rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace wingallery
