// The terminal front-end: the PC's text screen in the user's terminal through ncursesw, the
// terminal's keys as PC key presses, the real clock. What it reads is terminal_input.h's, what
// it shows terminal_presenter.h's; here is what ties them to the machine's waits.
//
// The host chords (common/host_chords.h) are shown in the status line too.
// SIGINT and SIGTERM end the run as the power-off chord does.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/drive_names.h"
#include "common/real_clock.h"
#include "hw/video_modes.h"
#include "terminal/open_terminal.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_presenter.h"
#include "terminal/terminal_restore.h"
#include "terminal/terminfo.h"
#include "terminal/write_all.h"

namespace pc::host {

namespace {

using namespace term;

// Esc is a key of its own on a PC; ncurses' default of a second before it gives up waiting for
// the rest of an escape sequence would make every Esc feel broken.
constexpr int kEscapeDelayMs = 25;
// The most of what was typed before the start that is kept for the program (a few lines' worth;
// the rest stays for the program to read as it comes).
constexpr size_t kMostTypedAhead = 4096;

// Owns the terminal for the run: its input side and its presenting side (each in a file of its
// own), the clock, and what puts the terminal back when the run ends.
class TerminalFrontend final : public HostFrontend, private TerminalInput::Owner {
  public:
    // `typed`: what was typed before the program started, as keys are sent in raw mode.
    TerminalFrontend(std::string program, SCREEN* screen, std::optional<PictureProtocol> graphics,
                     std::unique_ptr<TerminalRestore> restore, bool unicode, std::string typed)
        : program_(std::move(program)),
          screen_(screen),
          restore_(std::move(restore)),
          presenter_(graphics, probe_, unicode, [this] { rearm(); }),
          input_(*this, presenter_, probe_, term_family(termname() ? termname() : ""), unicode,
                 std::move(typed)) {
        leave_ = terminfo_string("sgr0") + terminfo_string("cnorm") + terminfo_string("rmkx") +
                 terminfo_string("rmcup") + presenter_.cursor_reset_sequence();
        restore_->arm(leave_);
    }

    ~TerminalFrontend() override {
        leave_curses();
        delscreen(screen_);
    }

    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    MachineTime now() const override { return clock_.now(); }

    void wait(Machine& m, MachineTime deadline, WaitKind kind) override {
        stop_if_interrupted();
        present(m);
        // Keys held back while the screen was hidden go first, now that the program waits
        // with its screen shown.
        bool got = input_.release_held_keys(m);
        // Keys typed before the start, or while the terminal was asked about itself, wait
        // until the program waits for a key, or has put in its own keyboard handler (setup
        // does so after its first picture, which may be shown while it works): before that
        // they would go to the BIOS, which such a program never asks.
        input_.follow_polling(m);
        if (kind == WaitKind::key || input_.polling()) got |= input_.take_typed(m);
        got |= input_.take_input(m);
        if (!got) wait_for_input(m, deadline);
    }

    void poll(Machine& m) override {
        stop_if_interrupted();
        if (!presenter_.due(now())) return;
        present(m);
        input_.take_input(m);
        if (!TerminalPresenter::fits_screen(m)) wait_for_input(m, now());
    }

    void speaker_changed(Machine& m) override {
        if (active_ && m.tone()) presenter_.ring(now());
    }

    void finish(Machine& m, int) override {
        if (!active_) return;
        try {
            present(m);
        } catch (const MachineStop&) {
            gone_ = true;  // the run has ended already: there is no one to show the screen to
        }
        const auto width = static_cast<size_t>(COLS > 0 ? COLS : kTextColumns);
        leave_curses();
        if (gone_) return;
        // A program that ended leaves its closing lines ("Install OK !!") in the scrollback;
        // one stopped from the host (power off, SIGINT, SIGTERM) leaves the terminal as it found
        // it, as any full-screen program does that is left.
        gone_ = !presenter_.write_farewell(m, width, !stopped_by_host_, program_);
    }

  private:
    static constexpr MachineTime kForever = ~MachineTime{0};

    // Returns at `deadline` or when a key reached the program, whichever is first; holds the
    // program here for as long as the terminal is too small. Keys typed meanwhile are held
    // back: once the screen can be shown again the program goes on, and they reach it at its
    // next wait, with the screen shown as it is then (a prompt it was about to draw, say).
    void wait_for_input(Machine& m, MachineTime deadline) {
        for (;;) {
            const bool fits = TerminalPresenter::fits_screen(m);
            const MachineTime t = now();
            if (fits && t >= deadline) return;
            // A held-back picture and a held key going up wake the wait too.
            MachineTime until = fits ? next_host_event(deadline) : kForever;
            const auto notice_until = presenter_.notice_until();
            if (notice_until) until = std::min(until, *notice_until);
            const int timeout =
                until == kForever
                    ? -1
                    : static_cast<int>((until - std::min(until, t)) * 1000 / kPitHz) + 1;
            pollfd input{STDIN_FILENO, POLLIN, 0};
            ::poll(&input, 1, timeout);  // EINTR (SIGWINCH, SIGINT, SIGTERM) is handled below
            stop_if_interrupted();
            // A terminal that has hung up without a SIGHUP reaching this process (it was not
            // the session's terminal, or the signal is ignored) would wake every poll at once.
            if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) stop_terminal_gone(EIO);
            if (notice_until && now() >= *notice_until) present(m);
            if (presenter_.picture_due() != 0 && now() >= presenter_.picture_due()) present(m);
            if (input_.take_input(m) && TerminalPresenter::fits_screen(m)) return;
            if (input_.holding_keys() && !presenter_.screen_hidden()) return;
        }
    }

    void stop_if_interrupted() {
        if (TerminalRestore::interrupted()) {
            stopped_by_host_ = true;
            throw MachineStop{kExitPowerOff, "interrupted"};
        }
    }

    // Puts the terminal back; what a terminal that has gone refuses is not tried again.
    void leave_curses() {
        if (!active_) return;
        active_ = false;
        if (!gone_) gone_ = !presenter_.leave();
        if (!gone_) gone_ = !input_.leave();
        endwin();
        if (!gone_) gone_ = !write_all(STDOUT_FILENO, presenter_.cursor_reset_sequence());
        restore_->disarm();
    }

    void present(Machine& m) {
        if (active_) presenter_.present(m, now(), input_.chord_pending());
    }

    // The sequences that put the terminal back when the process is ended, with what the
    // picture and the key reporting changed.
    void rearm() override {
        std::string leave(presenter_.picture_remove_sequence());
        leave += input_.leave_sequence();
        restore_->arm(leave + leave_);
    }

    void resized(Machine& m) override {
        if (active_) presenter_.resized(m, now(), input_.chord_pending());
    }

    // The earliest of: a held-back picture, a held key's release; `none` when neither waits.
    MachineTime next_host_event(MachineTime none) const {
        MachineTime next = none;
        if (presenter_.picture_due() != 0) next = std::min(next, presenter_.picture_due());
        if (input_.next_release() != 0) next = std::min(next, input_.next_release());
        return next;
    }

    void chord_given(Machine& m, ChordAction action) override {
        switch (action) {
            case ChordAction::pass:
            case ChordAction::swallow:
                break;
            case ChordAction::next_disk:
                next_disk(m);
                break;
            case ChordAction::power_off:
                stopped_by_host_ = true;
                throw MachineStop{kExitPowerOff, "powered off"};
        }
        present(m);
    }

    void not_typed(Machine&, const std::string& line) override {
        beep();
        if (said_.insert(line).second) presenter_.show_notice(line, now());
    }

    // Inserts the next disk of the first drive with a set of several, or says there is none.
    void next_disk(Machine& m) {
        presenter_.show_notice(insert_next_disk(m), now());
        // No status line to say it on.
        if (!has_disk_set(m) && !TerminalPresenter::has_status_line()) beep();
    }

    std::string program_;  // its name begins what is said on leaving
    SCREEN* screen_;
    std::unique_ptr<TerminalRestore> restore_;
    RealClock clock_;
    bool active_ = true;
    bool stopped_by_host_ = false;  // powered off or interrupted, not ended by the program
    bool gone_ = false;             // the terminal refused what was written (it has hung up)
    std::string leave_;
    std::set<std::string> said_;  // the lines about characters not typed, each said once
    TerminalProbe probe_{STDIN_FILENO, STDOUT_FILENO};
    TerminalPresenter presenter_;
    TerminalInput input_;
};

// Keys typed before the program took the terminal over (the Enter that a user types while it
// starts, say): read now, so that they reach the program in order. Under the modes it was
// typed in (`typed_under`), a carriage return became a line feed (ICRNL): it is an Enter again.
std::string read_typed_ahead(const termios* typed_under) {
    std::string typed;
    char buffer[256];
    for (;;) {
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) break;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) break;
        typed.append(buffer, static_cast<size_t>(n));
        if (typed.size() >= kMostTypedAhead) break;
    }
    const bool enter_became_line_feed =
        typed_under && (typed_under->c_iflag & ICRNL) && !(typed_under->c_iflag & INLCR);
    if (enter_became_line_feed) std::replace(typed.begin(), typed.end(), '\n', '\r');
    return typed;
}

}  // namespace

std::unique_ptr<HostFrontend> make_terminal_frontend(Machine&, const TerminalOptions& options,
                                                     std::string& error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error =
            "the terminal display needs a terminal on standard input and output; use "
            "--display headless (or --keys FILE) otherwise";
        return nullptr;
    }
    std::optional<PictureProtocol> graphics;
    if (options.graphics != "auto") {
        graphics = protocol_by_name(options.graphics);
        if (!graphics) {
            error = "--terminal-graphics " + options.graphics +
                    ": expected auto, sixel, kitty, iterm2 or symbols";
            return nullptr;
        }
    }
    // Keys and glyphs are decoded and drawn in the user's locale (UTF-8 for the PC glyphs).
    std::setlocale(LC_ALL, "");
    const char* term_variable = std::getenv("TERM");
    const std::string term = term_variable ? term_variable : "";
    switch (terminal_kind(term)) {
        case TerminalKind::unknown:
            error = "the terminal type '" + term +
                    "' is unknown here; set TERM or use --display headless";
            return nullptr;
        case TerminalKind::line_by_line:
            error = "the terminal type '" + term +
                    "' cannot place the cursor, which a full screen needs; set TERM to the "
                    "terminal's type (xterm-256color, say) or use --display headless";
            return nullptr;
        case TerminalKind::full_screen:
            break;
    }
    // The line discipline's modes as the program found them: what was typed before curses
    // takes over was read under them.
    termios typed_under{};
    const bool have_modes = ::tcgetattr(STDIN_FILENO, &typed_under) == 0;
    auto restore = std::make_unique<TerminalRestore>(STDOUT_FILENO);
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        error =
            "the terminal type '" + term + "' is unknown here; set TERM or use --display headless";
        return nullptr;
    }
    set_term(screen);
    set_escdelay(kEscapeDelayMs);
    raw();  // Ctrl+C, Ctrl+S, Ctrl+Z are keys for the program, not signals
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    // A full update is never put off for keys that wait: they are read at the program's next
    // look, and a screen half drawn would stay so until then.
    typeahead(-1);
    std::string typed = read_typed_ahead(have_modes ? &typed_under : nullptr);
    if (has_colors()) start_color();
    // Without UTF-8 (LC_ALL=C, for one) the glyphs are drawn with the terminal's line-drawing
    // set and ASCII.
    const bool unicode = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    return std::make_unique<TerminalFrontend>(options.program_name, screen, graphics,
                                              std::move(restore), unicode, std::move(typed));
}

}  // namespace pc::host
