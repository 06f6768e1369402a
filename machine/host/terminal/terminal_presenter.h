// What the terminal front-end shows: the PC's text screen through ncurses with the status line
// under it where the terminal has the rows, the picture of graphics mode, the cursor, the bell;
// and what is left in the terminal when the run ends.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/drive_names.h"
#include "common/screen_change.h"
#include "core/machine.h"
#include "terminal/graphics_screen.h"
#include "terminal/screen_painter.h"

namespace pc::host::term {

class TerminalPresenter {
  public:
    // `arm_for_pictures`: called once, before the first picture is sent, when the protocol is
    // known (what takes the picture away is to be ready by then).
    TerminalPresenter(std::optional<PictureProtocol> graphics, TerminalProbe& probe, bool unicode,
                      std::function<void()> arm_for_pictures);

    // Shows the screen as it is; `chord_pending`: a chord's prefix was typed (the status line
    // says so).
    void present(Machine& m, MachineTime now, bool chord_pending);
    // Whether, during long work, it is time to show the screen again.
    bool due(MachineTime now) const {
        return !presented_ || now >= last_present_ + kBusyRepaintPeriod;
    }
    // The terminal changed size: everything is painted again.
    void resized(Machine& m, MachineTime now, bool chord_pending);
    // A tone started: the bell, though not more often than kBellPeriod.
    void ring(MachineTime now);

    void show_notice(std::string text, MachineTime now);
    // When the notice shown is to go; empty when none is shown.
    std::optional<MachineTime> notice_until() const {
        return notice_shown_ ? std::optional(notice_until_) : std::nullopt;
    }
    // When a picture held back is due; 0 when none waits.
    MachineTime picture_due() const { return graphics_.due_at(); }

    // The picture of graphics mode is scaled to any terminal; text needs 80 x 25.
    static bool fits_screen(const Machine& m);
    static bool shows_picture(const Machine& m);
    // Nothing of the program's text screen shows (the terminal is too small, say).
    bool screen_hidden() const { return painter_.screen_hidden(); }
    // Whether the terminal has a line for the status below the PC's screen.
    static bool has_status_line();

    // What takes the picture away and puts the cursor back, for the sequences written when the
    // process is ended.
    std::string_view picture_remove_sequence() const { return graphics_.remove_sequence(); }
    std::string cursor_reset_sequence() const { return painter_.cursor_reset_sequence(); }
    // Takes the picture away; false if the terminal refused it (it has gone).
    [[nodiscard]] bool leave() { return graphics_.leave(); }

    // Once ncurses has let the terminal go: the program's closing lines where `closing_lines`
    // (in the scrollback, as a program's output), then what went wrong with the picture and
    // the hint on leaving (to standard error); `program` begins that hint. False if the
    // terminal has gone.
    [[nodiscard]] bool write_farewell(Machine& m, size_t width, bool closing_lines,
                                      const std::string& program) const;

  private:
    // During long work without waits the screen is shown at most this often.
    static constexpr MachineTime kBusyRepaintPeriod = kPitHz / 60;
    // A tone rings the terminal bell at most this often.
    static constexpr MachineTime kBellPeriod = kPitHz / 2;
    // How long a notice stays on the status line.
    static constexpr MachineTime kNoticePeriod = kPitHz * 3;

    void present_graphics(Machine& m, MachineTime now);
    // Everything is painted again with the next frame.
    void invalidate();

    ScreenPainter painter_;
    GraphicsScreen graphics_;
    ScreenChange text_change_;  // the text screen as last painted
    std::string shown_status_;
    bool unicode_;
    std::function<void()> arm_for_pictures_;
    bool armed_for_pictures_ = false;
    DriveNames drive_names_;  // the host folder behind each drive, for the status line
    std::string notice_;
    MachineTime notice_until_ = 0;
    bool notice_shown_ = false;
    bool presented_ = false;
    MachineTime last_present_ = 0;
    bool rang_ = false;
    MachineTime last_bell_ = 0;
    long largest_cells_ = 0;  // of the terminal's sizes since memory was last given back
};

}  // namespace pc::host::term
