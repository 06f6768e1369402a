#include "terminal/terminal_presenter.h"

#include <curses.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "dos/dos.h"
#include "hw/video_modes.h"
#include "terminal/screen_text.h"
#include "terminal/status_line.h"
#include "terminal/terminfo.h"
#include "terminal/write_all.h"

namespace pc::host::term {

TerminalPresenter::TerminalPresenter(std::optional<PictureProtocol> graphics, TerminalProbe& probe,
                                     bool unicode, std::function<void()> arm_for_pictures)
    : painter_(
          PainterSetup{has_colors() ? COLORS : 0, terminfo_string("Ss"), STDOUT_FILENO, unicode}),
      graphics_(STDOUT_FILENO, graphics, probe),
      unicode_(unicode),
      arm_for_pictures_(std::move(arm_for_pictures)),
      largest_cells_(static_cast<long>(LINES) * COLS) {}

bool TerminalPresenter::shows_picture(const Machine& m) {
    return m.video().mode == kGraphicsMode;
}

bool TerminalPresenter::fits_screen(const Machine& m) {
    return shows_picture(m) || ScreenPainter::terminal_fits();
}

bool TerminalPresenter::has_status_line() {
    return LINES > kTextRows;
}

void TerminalPresenter::present(Machine& m, MachineTime now, bool chord_pending) {
    if (shows_picture(m)) {
        present_graphics(m, now);
        return;
    }
    if (graphics_.showing()) {
        // Back to text: the picture goes, and ncurses clears and repaints every cell.
        if (!graphics_.leave()) stop_terminal_gone(errno);
        invalidate();
        clearok(curscr, TRUE);
    }
    std::string status;
    if (has_status_line()) {
        if (notice_shown_ && now >= notice_until_) notice_shown_ = false;
        status = status_text(drive_names_.statuses(m), chord_pending, static_cast<size_t>(COLS),
                             notice_shown_ ? notice_ : std::string());
    }
    // The terminal blinks cells itself: the screen changes only with what the program does.
    const bool changed = !text_change_.look(m, BlinkPhase{}).empty();
    presented_ = true;
    last_present_ = now;
    if (!changed && status == shown_status_) return;
    text_change_.shown();
    shown_status_ = status;
    Frame frame;
    frame.cells = m.text_cells();
    frame.blink_mode = m.video().blink;
    frame.cursor_x = m.video().cursor_x;
    frame.cursor_y = m.video().cursor_y;
    frame.cursor = cursor_shape(m.video().cursor_start, m.video().cursor_end);
    frame.status = std::move(status);
    painter_.paint(frame);
}

void TerminalPresenter::invalidate() {
    painter_.invalidate();
    text_change_.forget();
}

void TerminalPresenter::present_graphics(Machine& m, MachineTime now) {
    if (!graphics_.showing()) {
        // ncurses is left with a blank screen and nothing to send: reading a key refreshes
        // the screen, and a first refresh would erase the picture.
        werase(stdscr);
        wnoutrefresh(stdscr);
        doupdate();
        curs_set(0);
        invalidate();
        // What takes the picture away is ready before the picture is sent.
        if (!armed_for_pictures_) {
            graphics_.settle_protocol();
            arm_for_pictures_();
            armed_for_pictures_ = true;
        }
    }
    graphics_.show(m, now);
    presented_ = true;
    last_present_ = now;
}

void TerminalPresenter::resized(Machine& m, MachineTime now, bool chord_pending) {
    invalidate();
    present(m, now, chord_pending);
    // ncurses keeps every cell three times over: what a far larger terminal needed goes back
    // to the system once it is small again.
    const long cells = static_cast<long>(LINES) * COLS;
    if (cells < largest_cells_ / 2) {
        ::malloc_trim(0);
        largest_cells_ = cells;
    }
    largest_cells_ = std::max(largest_cells_, cells);
}

void TerminalPresenter::ring(MachineTime now) {
    if (rang_ && now < last_bell_ + kBellPeriod) return;
    rang_ = true;
    last_bell_ = now;
    beep();
}

void TerminalPresenter::show_notice(std::string text, MachineTime now) {
    notice_ = std::move(text);
    notice_until_ = now + kNoticePeriod;
    notice_shown_ = true;
}

bool TerminalPresenter::write_farewell(Machine& m, size_t width, bool closing_lines,
                                       const std::string& program) const {
    if (closing_lines && !shows_picture(m)) {
        if (!write_all(STDOUT_FILENO, screen_text(m.text_cells(), width, unicode_))) return false;
    }
    // What went wrong with the picture, where it stays readable after the run.
    if (!graphics_.trouble().empty()) {
        if (!write_all(STDERR_FILENO, graphics_.trouble() + "\n")) return false;
    }
    const std::string hint = graphics_.leaving_hint(program);
    return hint.empty() || write_all(STDERR_FILENO, hint);
}

}  // namespace pc::host::term
