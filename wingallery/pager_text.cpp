// The text the pager shows: a short guide to the library, long enough to page through.
#include <array>
#include <string_view>

#include "wingallery/gallery_parts.h"

namespace wingallery {

namespace {

constexpr std::array kLines{
    " A TOUR OF THE TEXT-WINDOW LIBRARY",
    " ",
    " Everything on this screen is drawn straight into the colour text buffer,",
    " one cell at a time: a character and its attribute. Nothing clips, so a",
    " run of cells that passes column 80 goes on at column 1 of the next row.",
    " ",
    " WINDOWS",
    " A window saves the screen under it when it opens and puts it back when",
    " it closes. It also keeps its own contents while it is closed, so it can",
    " come back as it was. Windows that overlap are closed in the reverse order",
    " of their opening; the library keeps no list of them.",
    " ",
    " SHADOWS AND FRAMES",
    " A shadow darkens the cells two columns right of and one row below a",
    " window. A frame draws a border in one of five styles, with a title in",
    " the middle of its top edge when the title fits.",
    " ",
    " MOVING AND SIZING",
    " The move loop moves a window and its frame with the arrow keys and keeps",
    " the frame on the screen. The size loop moves the bottom and right edges;",
    " the window comes back blank at each new size and its lines are drawn",
    " again from the top.",
    " ",
    " THIS PAGER",
    " Up and Down move one line, PgUp and PgDn a whole window, Home and End to",
    " the ends. The last position shows the last lines above one blank row.",
    " The scroll bar on the right shows how far down the text you are; its",
    " arrows sit at both ends and the bright cell is the thumb.",
    " ",
    " MENUS",
    " A menu shows the entries of a table in columns that fit its window. The",
    " selection bar moves with the cursor keys; a letter chooses the entry",
    " whose hot key it is, in either case. Enter chooses the entry under the",
    " bar, Esc goes back. The paged menu's entries have no hot keys.",
    " ",
    " The column menu wraps around at both ends. The paged menu scrolls when",
    " the bar would leave the window, by an entry, a column or a page.",
    " ",
    " Pull-down menus hand Left and Right back to the menu bar, which opens the",
    " neighbouring menu. One of them shows unavailable entries in a colour of",
    " their own and lets the bar stop on them; another one skips them.",
    " ",
    " The menu bar itself lays its entries side by side on one row, each as",
    " wide as its own label.",
    " ",
    " THE ENTRY FIELD",
    " The first key typed replaces the whole preset text. Ins switches between",
    " overwrite and insert, with a taller cursor for insert. Home, End, Left",
    " and Right move the cursor; Del and Backspace delete. Letters are stored",
    " as capitals, and the text handed back ends at its first blank.",
    " ",
    " KEYS",
    " Every loop reads keys from the BIOS: the scan code in the high byte, the",
    " character in the low byte, and 0 there for cursor and editing keys.",
    " ",
    " COLOURS",
    " Each colour is four numbers: foreground, bright, background and blink.",
    " The gallery turns the blink bit into a bright background, so all sixteen",
    " background colours can show.",
    " ",
    " This is the end of the text.",
    "",
};

}  // namespace

// The list ends at its first empty text; blank rows inside it are single spaces.
win1::LineList pager_lines() {
    return kLines.data();
}

std::vector<std::string> wrap_lines(win1::LineList lines, size_t width) {
    std::vector<std::string> rows;
    if (width == 0) return rows;
    for (; lines[0][0] != '\0'; ++lines) {
        std::string_view rest = lines[0];
        bool first = true;
        do {
            // A continued line starts one blank in, as every line of the text does.
            std::string row = first ? std::string() : std::string(" ");
            const size_t room = width - row.size();
            size_t take = rest.size();
            if (take > room) {
                const size_t space = rest.rfind(' ', room);
                take = space == std::string_view::npos || space == 0 ? room : space;
            }
            row += rest.substr(0, take);
            rest.remove_prefix(take);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            row.resize(width, ' ');
            rows.push_back(std::move(row));
            first = false;
        } while (!rest.empty());
    }
    return rows;
}

}  // namespace wingallery
