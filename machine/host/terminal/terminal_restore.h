// Putting the user's terminal back: the tty modes as they were before curses started, and the
// sequences that leave the alternate screen, show the cursor, reset its shape and the colours.
//
// This must also happen when the process ends on a signal (SIGHUP, SIGQUIT) or aborts (an
// uncaught exception ends in SIGABRT), where no destructor runs. The handler may only use
// async-signal-safe calls (write, tcsetattr, signal, raise), so everything it needs is prepared
// beforehand in fixed storage. That storage is the one piece of process-wide state here: a signal
// handler has no other way to find it. Only one TerminalRestore may be armed at a time.
//
// SIGINT (kill -INT; Ctrl+C is a key for the program here) and SIGTERM are requests to stop,
// carried out by the front-end as for the power-off chord: interrupted() turns true, and the run
// ends at the front-end's next look with kExitPowerOff, the screen left as after any other end
// and the files that the stop cut named. A second one before that restores the terminal and
// ends the process at once, with that code.
#pragma once

#include <termios.h>

#include <csignal>
#include <iterator>
#include <string_view>

#include "core/exit_codes.h"

namespace pc::host::term {

class TerminalRestore {
  public:
    // Records the modes of `fd` as they are now (before curses changes them).
    explicit TerminalRestore(int fd);
    ~TerminalRestore();
    TerminalRestore(const TerminalRestore&) = delete;
    TerminalRestore& operator=(const TerminalRestore&) = delete;

    // Installs the signal handlers; `leave` is written to the terminal before the modes are put
    // back (cut to a few hundred bytes).
    void arm(std::string_view leave);
    // Removes the handlers and puts back the previous ones.
    void disarm();
    // Writes `leave` and restores the modes now.
    void restore_now() const;
    // A SIGINT or SIGTERM arrived while armed.
    static bool interrupted();

    // The signals after which the terminal is restored; the signal is then raised again, so the
    // process ends as it would have (the shell sees 128 + the signal number).
    static constexpr int kSignals[] = {SIGHUP, SIGABRT, SIGQUIT};
    // The signals that ask the run to stop, as the power-off chord does.
    static constexpr int kStopSignals[] = {SIGINT, SIGTERM};

  private:
    bool armed_ = false;
    struct sigaction previous_[std::size(kSignals)]{};
    struct sigaction previous_stop_[std::size(kStopSignals)]{};
};

}  // namespace pc::host::term
