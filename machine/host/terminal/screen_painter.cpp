/*
 * Turns frames of character and attribute bytes into curses cells and skips the cells that have
 * not changed. paint checks the size, puts the cells, status line and cursor position into stdscr,
 * flushes them with doupdate and sets the cursor shape last. The members that record what the
 * screen holds decide what may be skipped, so anything that erases or disturbs the screen must
 * reset them too. Curses must be started before a painter is built, because the plain glyphs are
 * read from its line-drawing table.
 */
#include "terminal/screen_painter.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "terminal/colour_map.h"
#include "terminal/plain_glyphs.h"
#include "terminal/terminfo.h"
#include "terminal/write_all.h"

// Last: term.h defines lower-case macros for every capability name.
#include <curses.h>
#include <term.h>

namespace pc::host::term {

ScreenPainter::ScreenPainter(PainterSetup setup) : setup_(std::move(setup)) {
    // -1 marks a pair not yet asked for; 0 cannot, as it is curses' default pair and a valid
    // entry.
    pairs_.fill(-1);
    make_glyphs();
}

void ScreenPainter::make_glyphs() {
    for (size_t code = 0; code < glyphs_.size(); ++code) {
        const auto ch = static_cast<uint8_t>(code);
        glyph_attrs_[code] = A_NORMAL;
        if (setup_.unicode) {
            glyphs_[code] = static_cast<wchar_t>(cp437_to_unicode(ch));
            continue;
        }
        const PlainGlyph plain = plain_glyph(ch);
        glyphs_[code] = static_cast<wchar_t>(static_cast<unsigned char>(plain.ascii));
        if (plain.line_drawing != 0) {
            // ncurses puts its own ASCII stand-in here when the terminal lacks the shape.
            const chtype drawn = NCURSES_ACS(plain.line_drawing);
            if ((drawn & A_CHARTEXT) != 0) {
                // The character and its attributes are kept apart because setcchar takes them
                // separately; paint_cells joins them again.
                glyphs_[code] = static_cast<wchar_t>(drawn & A_CHARTEXT);
                glyph_attrs_[code] = static_cast<uint32_t>(drawn & A_ATTRIBUTES);
            }
        }
    }
}

bool ScreenPainter::terminal_fits() {
    return LINES >= kTextRows && COLS >= kTextColumns;
}

void ScreenPainter::invalidate() {
    // This alone makes paint_cells put every cell, so last_ need not be cleared.
    showing_ = Showing::nothing;
    last_status_.clear();
    last_message_.clear();
    cursor_known_ = false;  // someone else may have set it meanwhile
}

std::string ScreenPainter::cursor_reset_sequence() const {
    if (setup_.cursor_style_cap.empty()) return {};
    // DECSCUSR 0: the terminal's own default shape (terminfo Se, where present, says the same).
    const std::string se = terminfo_string("Se");
    return se.empty() ? "\x1b[0 q" : se;
}

short ScreenPainter::pair_for(int fore, int back) {
    // Both colours must be 0 to 15 to stay inside the 256 entries: fore 7 on back 1 is 7 * 16 + 1
    // = 113.
    const auto index = static_cast<size_t>(fore * 16 + back);
    if (pairs_[index] < 0) {
        const int pair = alloc_pair(fore, back);
        // A failed allocation is stored as pair 0, so the cell gets the default colours and curses
        // is not asked again for this combination.
        pairs_[index] = static_cast<short>(pair < 0 ? 0 : pair);
    }
    return pairs_[index];
}

void ScreenPainter::show_message(Showing what, const std::string& line) {
    if (showing_ == what && last_message_ == line) return;
    showing_ = what;
    last_message_ = line;
    // The erase below wipes the status line too; forgetting its text makes the next paint_status
    // write it again.
    last_status_.clear();
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    // Each line of the message centred, the block of them in the middle.
    std::vector<std::string_view> message_lines;
    for (size_t start = 0;;) {
        const size_t end = line.find('\n', start);
        // On the last line end is npos, and substr clamps the huge count to the rest of the text.
        message_lines.push_back(std::string_view(line).substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Two lines on a 20-row terminal start at row (20 - 2) / 2 = 9; max keeps the block on the
    // screen when it is taller than the terminal.
    const int top = std::max(0, (LINES - static_cast<int>(message_lines.size())) / 2);
    for (size_t i = 0; i < message_lines.size(); ++i) {
        const std::string text(message_lines[i]);
        const int width = static_cast<int>(text.size());
        const int x = width < COLS ? (COLS - width) / 2 : 0;
        mvwaddnstr(stdscr, top + static_cast<int>(i), x, text.c_str(), COLS);
    }
    set_cursor(CursorShape::hidden);
    wnoutrefresh(stdscr);
    doupdate();
}

void ScreenPainter::paint_cells(const Frame& frame) {
    // The blink mode is an input to style_for, so a cell with an unchanged word may still need
    // another look when the mode changes.
    const bool full = showing_ != Showing::cells || frame.blink_mode != last_blink_mode_;
    // A change of blink mode alone does not erase: all cells are overwritten anyway, and the
    // status line, still recorded in last_status_, would vanish without being written again.
    if (showing_ != Showing::cells) {
        wattrset(stdscr, A_NORMAL);
        werase(stdscr);
    }
    showing_ = Showing::cells;
    last_blink_mode_ = frame.blink_mode;
    for (int i = 0; i < kTextColumns * kTextRows; ++i) {
        const uint8_t ch = frame.cells[static_cast<size_t>(i) * 2];
        const uint8_t attribute = frame.cells[static_cast<size_t>(i) * 2 + 1];
        // Character and attribute are compared as one word: 'A' (0x41) with attribute 0x1F gives
        // 0x1F41.
        const auto word = static_cast<uint16_t>(ch | attribute << 8);
        if (!full && last_[static_cast<size_t>(i)] == word) continue;
        last_[static_cast<size_t>(i)] = word;

        const CellStyle style = style_for(attribute, frame.blink_mode, setup_.colours);
        attr_t attrs = A_NORMAL;
        short pair = 0;
        if (setup_.colours >= 8) {
            pair = pair_for(style.fore, style.back);
            if (style.bold) attrs |= A_BOLD;
            if (style.reverse) attrs |= A_REVERSE;
        } else {
            // No colours at all: keep light-on-dark versus dark-on-light, and brightness.
            if ((attribute & 0x70) != 0 && (attribute & 0x07) == 0) attrs |= A_REVERSE;
            if (attribute & 0x08) attrs |= A_BOLD;
        }
        if (style.blink) attrs |= A_BLINK;
        attrs |= static_cast<attr_t>(glyph_attrs_[ch]);
        wchar_t glyph[2] = {glyphs_[ch], L'\0'};
        cchar_t cell;
        setcchar(&cell, glyph, attrs, pair, nullptr);
        mvwadd_wch(stdscr, i / kTextColumns, i % kTextColumns, &cell);
    }
}

void ScreenPainter::paint_status(const std::string& status) {
    // Rows count from 0, so the status goes on row kTextRows, which exists only if LINES is
    // greater than that.
    if (LINES <= kTextRows || status.empty() || status == last_status_) return;
    last_status_ = status;
    wattrset(stdscr, A_REVERSE);
    mvwaddnstr(stdscr, kTextRows, 0, status.c_str(), COLS);
    wclrtoeol(stdscr);
    wattrset(stdscr, A_NORMAL);
}

void ScreenPainter::set_cursor(CursorShape shape) {
    // The remembered shape counts only while cursor_known_ is set; after invalidate the shape is
    // sent again even if it is the same.
    if (cursor_known_ && shape == cursor_) return;
    cursor_known_ = true;
    cursor_ = shape;
    if (shape == CursorShape::hidden || setup_.cursor_style_cap.empty()) {
        curs_set(curs_set_level(shape));
        return;
    }
    curs_set(1);
    // Sent after ncurses has flushed its own output (paint ends with doupdate before this runs
    // again), so the sequences never interleave.
    doupdate();
    const char* sequence = tiparm(setup_.cursor_style_cap.c_str(), decscusr_parameter(shape));
    if (sequence != nullptr) send_or_stop(setup_.out_fd, sequence);
}

void ScreenPainter::paint(const Frame& frame) {
    if (!terminal_fits()) {
        // On a console fixed at a smaller size there is no other way out than the chord.
        show_message(Showing::too_small, "Needs 80 x 25, this terminal is " + std::to_string(COLS) +
                                             " x " + std::to_string(LINES) +
                                             ": please enlarge it\nor press Ctrl+] then q to quit");
        return;
    }
    paint_cells(frame);
    paint_status(frame.status);
    // Putting cells moves the curses cursor, so it is set to the program's position after the last
    // of them and before the refresh that sends it.
    wmove(stdscr, frame.cursor_y, frame.cursor_x);
    wnoutrefresh(stdscr);
    doupdate();
    set_cursor(frame.cursor);
}

}  // namespace pc::host::term
