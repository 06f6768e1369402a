// The terminal front-end: the PC's text screen in the user's terminal through ncursesw, the
// terminal's keys as PC key presses, the real clock.
//
// The host chords (common/host_chords.h) are shown in the status line too.
// SIGINT ends the run as the power-off chord does.
#include <curses.h>
#include <langinfo.h>
#include <malloc.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/drive_names.h"
#include "common/host_chords.h"
#include "common/real_clock.h"
#include "dos/dos.h"
#include "hw/video_modes.h"
#include "terminal/curses_keys.h"
#include "terminal/escape_decoder.h"
#include "terminal/graphics_screen.h"
#include "terminal/open_terminal.h"
#include "terminal/polled_keys.h"
#include "terminal/screen_painter.h"
#include "terminal/screen_text.h"
#include "terminal/status_line.h"
#include "terminal/terminal_restore.h"
#include "terminal/terminfo.h"
#include "terminal/write_all.h"

namespace pc::host {

namespace {

using namespace term;

// Esc is a key of its own on a PC; ncurses' default of a second before it gives up waiting for
// the rest of an escape sequence would make every Esc feel broken.
constexpr int kEscapeDelayMs = 25;
// During long work without waits the screen is shown at most this often.
constexpr MachineTime kFramePeriod = kPitHz / 60;
// A tone rings the terminal bell at most this often.
constexpr MachineTime kBellPeriod = kPitHz / 2;
// The most of what was typed before the start that is kept for the program (a few lines' worth;
// the rest stays for the program to read as it comes).
constexpr size_t kMostTypedAhead = 4096;
// How long a notice stays on the status line.
constexpr MachineTime kNoticePeriod = kPitHz * 3;

class TerminalFrontend final : public HostFrontend {
  public:
    // `typed`: what was typed before the program started, as keys are sent in raw mode.
    TerminalFrontend(std::string program, SCREEN* screen, std::optional<PictureProtocol> graphics,
                     std::unique_ptr<TerminalRestore> restore, bool unicode, std::string typed)
        : program_(std::move(program)),
          screen_(screen),
          restore_(std::move(restore)),
          painter_(PainterSetup{has_colors() ? COLORS : 0, terminfo_string("Ss"), STDOUT_FILENO,
                                unicode}),
          unicode_(unicode),
          family_(term_family(termname() ? termname() : "")),
          graphics_(STDOUT_FILENO, graphics, probe_),
          typed_(std::move(typed)) {
        leave_ = terminfo_string("sgr0") + terminfo_string("cnorm") + terminfo_string("rmkx") +
                 terminfo_string("rmcup") + painter_.cursor_reset_sequence();
        restore_->arm(leave_);
        largest_cells_ = static_cast<long>(LINES) * COLS;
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
        bool got = release_held_keys(m);
        // Keys typed before the start, or while the terminal was asked about itself, wait
        // until the program waits for a key, or has put in its own keyboard handler (setup
        // does so after its first picture, which may be shown while it works): before that
        // they would go to the BIOS, which such a program never asks.
        follow_polling(m);
        if (kind == WaitKind::key || keys_.polling()) got |= take_typed(m);
        got |= take_input(m);
        if (!got) wait_for_input(m, deadline);
    }

    void poll(Machine& m) override {
        stop_if_interrupted();
        const MachineTime t = now();
        if (presented_ && t < last_present_ + kFramePeriod) return;
        present(m);
        take_input(m);
        if (!fits_screen(m)) wait_for_input(m, now());
    }

    void speaker_changed(Machine& m) override {
        if (!active_ || !m.tone()) return;
        const MachineTime t = now();
        if (rang_ && t < last_bell_ + kBellPeriod) return;
        rang_ = true;
        last_bell_ = t;
        beep();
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
        // one stopped from the host (power off, SIGINT) leaves the terminal as it found it,
        // as any full-screen program does that is left.
        if (!stopped_by_host_ && m.video().mode != kGraphicsMode) {
            gone_ = !write_all(STDOUT_FILENO, screen_text(m.text_cells(), width, unicode_));
        }
        // What went wrong with the picture, where it stays readable after the run.
        if (!gone_ && !graphics_.trouble().empty()) {
            gone_ = !write_all(STDERR_FILENO, graphics_.trouble() + "\n");
        }
        const std::string hint = graphics_.leaving_hint(program_);
        if (!gone_ && !hint.empty()) gone_ = !write_all(STDERR_FILENO, hint);
    }

  private:
    static constexpr MachineTime kForever = ~MachineTime{0};
    // A key as the user presses it, or one typed before the program could look (held_keys.h).
    enum class Press { live, typed_ahead };

    // Returns at `deadline` or when a key reached the program, whichever is first; holds the
    // program here for as long as the terminal is too small. Keys typed meanwhile are held
    // back: once the screen can be shown again the program goes on, and they reach it at its
    // next wait, with the screen shown as it is then (a prompt it was about to draw, say).
    void wait_for_input(Machine& m, MachineTime deadline) {
        for (;;) {
            const bool fits = fits_screen(m);
            const MachineTime t = now();
            if (fits && t >= deadline) return;
            // A held-back picture and a held key going up wake the wait too.
            MachineTime until = fits ? next_host_event(deadline) : kForever;
            if (notice_shown_) until = std::min(until, notice_until_);
            const int timeout =
                until == kForever
                    ? -1
                    : static_cast<int>((until - std::min(until, t)) * 1000 / kPitHz) + 1;
            pollfd input{STDIN_FILENO, POLLIN, 0};
            ::poll(&input, 1, timeout);  // EINTR (SIGWINCH, SIGINT) is handled below
            stop_if_interrupted();
            // A terminal that has hung up without a SIGHUP reaching this process (it was not
            // the session's terminal, or the signal is ignored) would wake every poll at once.
            if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) stop_terminal_gone(EIO);
            if (notice_shown_ && now() >= notice_until_) present(m);
            if (graphics_.due_at() != 0 && now() >= graphics_.due_at()) present(m);
            if (take_input(m) && fits_screen(m)) return;
            if (!held_.empty() && !painter_.screen_hidden()) return;
        }
    }

    void stop_if_interrupted() {
        if (TerminalRestore::interrupted()) {
            stopped_by_host_ = true;
            throw MachineStop{kExitPowerOff, "interrupted"};
        }
    }

    // Keys typed while the terminal was too small to show the screen reach the program only
    // once it has been shown again: nobody answers a prompt they have not seen. True if any
    // went to the program.
    bool release_held_keys(Machine& m) {
        if (held_.empty() || painter_.screen_hidden()) return false;
        for (const uint8_t code : held_) m.keyboard_controller().enqueue(code);
        held_.clear();
        return true;
    }

    void show_notice(std::string text) {
        notice_ = std::move(text);
        notice_until_ = now() + kNoticePeriod;
        notice_shown_ = true;
    }

    // Puts the terminal back; what a terminal that has gone refuses is not tried again.
    void leave_curses() {
        if (!active_) return;
        active_ = false;
        if (!gone_) gone_ = !graphics_.leave();
        if (!gone_) gone_ = !keys_.leave();
        endwin();
        if (!gone_) gone_ = !write_all(STDOUT_FILENO, painter_.cursor_reset_sequence());
        restore_->disarm();
    }

    void present(Machine& m) {
        if (!active_) return;
        if (m.video().mode == kGraphicsMode) {
            present_graphics(m);
            return;
        }
        if (graphics_.showing()) {
            // Back to text: the picture goes, and ncurses clears and repaints every cell.
            if (!graphics_.leave()) stop_terminal_gone(errno);
            painter_.invalidate();
            clearok(curscr, TRUE);
        }
        Frame frame;
        frame.cells = m.text_cells();
        frame.blink_mode = m.video().blink;
        frame.cursor_x = m.video().cursor_x;
        frame.cursor_y = m.video().cursor_y;
        frame.cursor = cursor_shape(m.video().cursor_start, m.video().cursor_end);
        if (LINES > kTextRows) {
            std::vector<DriveStatus> drives;
            for (const char d : m.dos().mounted_drives()) {
                drives.push_back(DriveStatus{d, m.dos().is_removable(d), m.dos().disk_index(d),
                                             m.dos().disk_count(d), drive_names_.of(m, d)});
            }
            if (notice_shown_ && now() >= notice_until_) notice_shown_ = false;
            frame.status = status_text(drives, chords_.prefix_pending(), static_cast<size_t>(COLS),
                                       notice_shown_ ? notice_ : std::string());
        }
        painter_.paint(frame);
        presented_ = true;
        last_present_ = now();
    }

    // The picture of graphics mode is scaled to any terminal; text needs 80 x 25.
    static bool fits_screen(Machine& m) {
        return m.video().mode == kGraphicsMode || ScreenPainter::terminal_fits();
    }

    void present_graphics(Machine& m) {
        if (!graphics_.showing()) {
            // ncurses is left with a blank screen and nothing to send: reading a key refreshes
            // the screen, and a first refresh would erase the picture.
            werase(stdscr);
            wnoutrefresh(stdscr);
            doupdate();
            curs_set(0);
            painter_.invalidate();
            // What takes the picture away is ready before the picture is sent.
            if (!armed_for_pictures_) {
                graphics_.settle_protocol();
                rearm();
                armed_for_pictures_ = true;
            }
        }
        graphics_.show(m, now());
        presented_ = true;
        last_present_ = now();
    }

    // The sequences that put the terminal back when the process is ended, with what the
    // picture and the key reporting changed.
    void rearm() {
        std::string leave(graphics_.remove_sequence());
        leave += keys_.leave_sequence();
        restore_->arm(leave + leave_);
    }

    // The earliest of: a held-back picture, a held key's release; `none` when neither waits.
    MachineTime next_host_event(MachineTime none) const {
        MachineTime next = none;
        if (graphics_.due_at() != 0) next = std::min(next, graphics_.due_at());
        if (keys_.held().next_release() != 0) next = std::min(next, keys_.held().next_release());
        return next;
    }

    // Whether the program reads held keys through its own keyboard handler (as setup does):
    // then keys need their releases (kitty protocol) or a time held down (held_keys.h).
    void follow_polling(Machine& m) {
        const bool polling = m.get_vector(9) != m.start_vector9;
        if (keys_.set_polling(polling, probe_)) {
            // Undone by the signal handler from before it is on until after it is off.
            if (keys_.kitty()) rearm();
            keys_.send_mode();
            if (!keys_.kitty()) rearm();
        }
    }

    bool take_polled_keys(Machine& m) {
        follow_polling(m);
        bool got = false;
        auto codes = keys_.held().release_due(now());
        const auto typed_ahead = keys_.held().release_typed_ahead(m.timer_interrupts());
        codes.insert(codes.end(), typed_ahead.begin(), typed_ahead.end());
        for (const uint8_t code : codes) {
            m.keyboard_controller().enqueue(code);
            got = true;
        }
        if (keys_.kitty()) {
            got |= keys_.read_events([&](const KittyKeyEvent& e) { take_key_event(m, e); });
        }
        return got;
    }

    void take_key_event(Machine& m, const KittyKeyEvent& e) {
        if (e.type == KeyEventType::press && !e.modifier && !chord_passes(m, {e.key, e.mods})) {
            return;
        }
        const auto codes = e.type == KeyEventType::release ? keys_.held().key_up(e.key, now())
                                                           : keys_.held().key_down(e.key, now());
        for (const uint8_t code : codes) m.keyboard_controller().enqueue(code);
    }

    // Keys typed before the program started, and while the terminal was asked about itself,
    // decoded as take_input decodes what ncurses leaves undecoded.
    bool take_typed(Machine& m) {
        std::string bytes = std::exchange(typed_, std::string());
        bytes += probe_.take_typed();
        bool got = false;
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const auto c = static_cast<unsigned char>(rest.front());
            if (c == 0x1B) {
                size_t end = 1;
                while (end < rest.size() && rest[end] >= 0x20 && rest[end] < 0x7F) ++end;
                const EscapeDecode decoded = decode_escape(rest.substr(0, end), family_);
                if (decoded.key) got |= handle_key(m, *decoded.key, Press::typed_ahead);
                rest.remove_prefix(std::max<size_t>(decoded.consumed, 1));
            } else if (c >= 0x80) {
                const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                char32_t cp = length == 1 ? 0 : c & (0x7Fu >> length);
                for (size_t i = 1; i < length && i < rest.size(); ++i) {
                    cp = cp << 6 | (static_cast<unsigned char>(rest[i]) & 0x3Fu);
                }
                const auto code = unicode_ ? unicode_to_cp437(cp) : std::nullopt;
                if (code) got |= m.put_key_word(*code);
                rest.remove_prefix(std::min(length, rest.size()));
            } else {
                if (const auto key = key_for_ascii(c))
                    got |= handle_key(m, *key, Press::typed_ahead);
                rest.remove_prefix(1);
            }
        }
        return got;
    }

    // Reads everything the terminal has sent; true if the program got a key.
    bool take_input(Machine& m) {
        bool got = take_polled_keys(m);
        if (keys_.kitty()) return got;
        wint_t ch = 0;
        int rc = 0;
        while ((rc = wget_wch(stdscr, &ch)) != ERR) {
            if (rc == KEY_CODE_YES) {
                const int code = static_cast<int>(ch);
                if (code == KEY_RESIZE) {
                    painter_.invalidate();
                    present(m);
                    // ncurses keeps every cell three times over: what a far larger terminal
                    // needed goes back to the system once it is small again.
                    const long cells = static_cast<long>(LINES) * COLS;
                    if (cells < largest_cells_ / 2) {
                        ::malloc_trim(0);
                        largest_cells_ = cells;
                    }
                    largest_cells_ = std::max(largest_cells_, cells);
                } else if (const auto key =
                               key_for_curses(code, keyname(code) ? keyname(code) : "")) {
                    got |= handle_key(m, *key);
                }
            } else if (ch == 0x1B) {
                got |= take_escape(m);
            } else if (ch >= 0x80) {
                // No US key types it: put the character in the BIOS buffer as it is.
                if (const auto code = unicode_to_cp437(static_cast<char32_t>(ch))) {
                    got |= m.put_key_word(*code);
                }
            } else if (const auto key = key_for_ascii(static_cast<char32_t>(ch))) {
                got |= handle_key(m, *key);
            }
        }
        return got;
    }

    // An ESC that ncurses did not make a key of: collect what came with it and decode that.
    bool take_escape(Machine& m) {
        std::string bytes = "\x1b";
        wint_t ch = 0;
        for (;;) {
            const int rc = wget_wch(stdscr, &ch);
            if (rc == ERR) break;
            if (rc == KEY_CODE_YES) {
                ungetch(static_cast<int>(ch));
                break;
            }
            if (ch == 0x1B || ch < 0x20 || ch >= 0x7F) {
                unget_wch(static_cast<wchar_t>(ch));
                break;
            }
            bytes += static_cast<char>(ch);
        }
        const EscapeDecode decoded = decode_escape(bytes, family_);
        bool got = decoded.key ? handle_key(m, *decoded.key) : false;
        for (size_t i = decoded.consumed; i < bytes.size(); ++i) {
            if (const auto key = key_for_ascii(static_cast<unsigned char>(bytes[i]))) {
                got |= handle_key(m, *key);
            }
        }
        return got;
    }

    bool handle_key(Machine& m, const HostKey& key, Press press = Press::live) {
        if (!chord_passes(m, key)) return false;
        if (keys_.polling()) {
            const auto codes = press == Press::typed_ahead
                                   ? keys_.held().press_typed_ahead(key, m.timer_interrupts())
                                   : keys_.held().press(key, now());
            for (const uint8_t code : codes) m.keyboard_controller().enqueue(code);
            return true;
        }
        const auto codes = press_codes(key);
        // Keys typed while the text screen is hidden wait until it shows again (the terminal
        // may fit already while what shows is still the message).
        if (m.video().mode != kGraphicsMode && (painter_.screen_hidden() || !held_.empty())) {
            held_.insert(held_.end(), codes.begin(), codes.end());
            return false;
        }
        for (const uint8_t code : codes) m.keyboard_controller().enqueue(code);
        return true;
    }

    // False when the key was a host chord (and did what it asks for).
    bool chord_passes(Machine& m, const HostKey& key) {
        switch (chords_.feed(chord_key(key))) {
            case ChordAction::pass:
                return true;
            case ChordAction::swallow:
                present(m);
                return false;
            case ChordAction::next_disk:
                next_disk(m);
                present(m);
                return false;
            case ChordAction::power_off:
                stopped_by_host_ = true;
                throw MachineStop{kExitPowerOff, "powered off"};
        }
        return false;
    }

    // Inserts the next disk of the first drive with a set of several, or says there is none.
    void next_disk(Machine& m) {
        show_notice(insert_next_disk(m));
        if (!has_disk_set(m) && LINES <= kTextRows) beep();  // no status line to say it on
    }

    std::string program_;  // its name begins what is said on leaving
    SCREEN* screen_;
    std::unique_ptr<TerminalRestore> restore_;
    ScreenPainter painter_;
    bool unicode_;
    std::vector<uint8_t> held_;  // make and break codes kept back while the screen is hidden
    DriveNames drive_names_;     // the host folder behind each drive, for the status line
    std::string notice_;
    MachineTime notice_until_ = 0;
    bool notice_shown_ = false;
    HostChords chords_;
    TermFamily family_;
    RealClock clock_;
    bool active_ = true;
    bool stopped_by_host_ = false;  // powered off or interrupted, not ended by the program
    bool gone_ = false;             // the terminal refused what was written (it has hung up)
    long largest_cells_ = 0;        // of the terminal's sizes since memory was last given back
    bool presented_ = false;
    MachineTime last_present_ = 0;
    bool rang_ = false;
    MachineTime last_bell_ = 0;
    std::string leave_;
    TerminalProbe probe_{STDIN_FILENO, STDOUT_FILENO};
    GraphicsScreen graphics_;
    PolledKeys keys_{STDIN_FILENO, STDOUT_FILENO};
    bool armed_for_pictures_ = false;
    std::string typed_;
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
