// The terminal front-end: the PC's text screen in the user's terminal through ncursesw, the
// terminal's keys as PC key presses, the real clock.
//
// Host chords (see host_chords.h), shown in the status line too:
//   Ctrl+F4, or Ctrl+] then n   insert the next disk of the first removable drive
//   Ctrl+] then q               power off (the run ends with exit code 130)
//   Ctrl+] then Esc             cancels the chord
// SIGINT ends the run as the power-off chord does.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "common/drive_names.h"
#include "dos/dos.h"
#include "terminal/curses_keys.h"
#include "terminal/escape_decoder.h"
#include "terminal/graphics_screen.h"
#include "terminal/host_chords.h"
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
// How long a notice stays on the status line.
constexpr MachineTime kNoticePeriod = kPitHz * 3;

class TerminalFrontend final : public HostFrontend {
  public:
    TerminalFrontend(SCREEN* screen, std::optional<PictureProtocol> graphics,
                     std::unique_ptr<TerminalRestore> restore, bool unicode)
        : screen_(screen),
          restore_(std::move(restore)),
          painter_(PainterSetup{has_colors() ? COLORS : 0, terminfo_string("Ss"), STDOUT_FILENO,
                                unicode}),
          unicode_(unicode),
          family_(term_family(termname() ? termname() : "")),
          start_(std::chrono::steady_clock::now()),
          graphics_(STDOUT_FILENO, graphics, probe_) {
        leave_ = terminfo_string("sgr0") + terminfo_string("cnorm") + terminfo_string("rmkx") +
                 terminfo_string("rmcup") + painter_.cursor_reset_sequence();
        restore_->arm(leave_);
    }

    ~TerminalFrontend() override {
        leave_curses();
        delscreen(screen_);
    }

    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    MachineTime now() const override {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - start_)
                            .count();
        const auto n = static_cast<uint64_t>(ns);
        constexpr uint64_t kNsPerSecond = 1'000'000'000;
        return n / kNsPerSecond * kPitHz + n % kNsPerSecond * kPitHz / kNsPerSecond;
    }

    void wait(Machine& m, MachineTime deadline, WaitKind) override {
        stop_if_interrupted();
        present(m);
        // Keys held back while the screen was hidden go first, now that the program waits
        // with its screen shown.
        bool got = release_held_keys(m);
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
        present(m);
        const auto width = static_cast<size_t>(COLS > 0 ? COLS : kScreenColumns);
        leave_curses();
        if (m.video().mode != kGraphicsMode) {
            write_all(STDOUT_FILENO, screen_text(m.text_cells(), width, unicode_));
        }
    }

  private:
    static constexpr uint8_t kGraphicsMode = 0x10;
    static constexpr MachineTime kForever = ~MachineTime{0};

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
            if (notice_shown_ && now() >= notice_until_) present(m);
            if (graphics_.due_at() != 0 && now() >= graphics_.due_at()) present(m);
            if (take_input(m) && fits_screen(m)) return;
            if (!held_.empty() && !painter_.screen_hidden()) return;
        }
    }

    static void stop_if_interrupted() {
        if (TerminalRestore::interrupted()) {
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

    void leave_curses() {
        if (!active_) return;
        active_ = false;
        graphics_.leave();
        keys_.leave();
        endwin();
        write_all(STDOUT_FILENO, painter_.cursor_reset_sequence());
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
            graphics_.leave();
            painter_.invalidate();
            clearok(curscr, TRUE);
        }
        Frame frame;
        frame.cells = m.text_cells();
        frame.blink_mode = m.video().blink;
        frame.cursor_x = m.video().cursor_x;
        frame.cursor_y = m.video().cursor_y;
        frame.cursor = cursor_shape(m.video().cursor_start, m.video().cursor_end);
        if (LINES > kScreenRows) {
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
    bool take_polled_keys(Machine& m) {
        const bool polling = m.get_vector(9) != m.start_vector9;
        if (keys_.set_polling(polling, probe_)) {
            // Undone by the signal handler from before it is on until after it is off.
            if (keys_.kitty()) rearm();
            keys_.send_mode();
            if (!keys_.kitty()) rearm();
        }
        bool got = false;
        for (const uint8_t code : keys_.held().release_due(now())) {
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

    bool handle_key(Machine& m, const HostKey& key) {
        if (!chord_passes(m, key)) return false;
        if (keys_.polling()) {
            for (const uint8_t code : keys_.held().press(key, now())) {
                m.keyboard_controller().enqueue(code);
            }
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
        switch (chords_.feed(key)) {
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
                throw MachineStop{kExitPowerOff, "powered off"};
        }
        return false;
    }

    // Inserts the next disk of the first drive with a set of several, or says there is none.
    void next_disk(Machine& m) {
        auto& dos = m.dos();
        for (const char d : dos.mounted_drives()) {
            if (!dos.is_removable(d) || dos.disk_count(d) < 2) continue;
            if (!dos.swap_disk(d)) break;
            show_notice("Disk " + std::to_string(dos.disk_index(d) + 1) + " of " +
                        std::to_string(dos.disk_count(d)) + " is in " + std::string(1, d) + ":");
            return;
        }
        show_notice("No further disk to insert: no drive has a set of disks");
        if (LINES <= kScreenRows) beep();  // no status line to say it on
    }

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
    std::chrono::steady_clock::time_point start_;
    bool active_ = true;
    bool presented_ = false;
    MachineTime last_present_ = 0;
    bool rang_ = false;
    MachineTime last_bell_ = 0;
    std::string leave_;
    TerminalProbe probe_{STDIN_FILENO, STDOUT_FILENO};
    GraphicsScreen graphics_;
    PolledKeys keys_{STDIN_FILENO, STDOUT_FILENO};
    bool armed_for_pictures_ = false;
};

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
    auto restore = std::make_unique<TerminalRestore>(STDOUT_FILENO);
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        const char* term = std::getenv("TERM");
        error = std::string("the terminal type '") + (term ? term : "") +
                "' is unknown here; set TERM or use --display headless";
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
    if (has_colors()) start_color();
    // Without UTF-8 (LC_ALL=C, for one) the glyphs are drawn with the terminal's line-drawing
    // set and ASCII.
    const bool unicode = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    return std::make_unique<TerminalFrontend>(screen, graphics, std::move(restore), unicode);
}

}  // namespace pc::host
