// Writes to the terminal whole: a pseudo-terminal or a slow link may take a long sequence (a
// picture, a screen) in parts. Only write(2) and poll(2), so the signal handler that restores
// the terminal may use it too.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "core/machine.h"

namespace pc::host::term {

// False if the terminal refused the rest (it has gone, say). A signal that interrupts the write
// (SIGWINCH on every resize) is no refusal, nor is a terminal left non-blocking by another
// program that shares it.
[[nodiscard]] inline bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        return false;
    }
    return true;
}

// A run whose terminal has gone ends as a hang-up ends it, with the exit code that a shell
// gives a process ended by SIGHUP (the terminal may be gone without one: the program was not
// its session's, or ignores the signal).
inline constexpr int kTerminalGoneExitCode = 128 + SIGHUP;

[[noreturn]] inline void stop_terminal_gone(int error) {
    throw MachineStop{kTerminalGoneExitCode,
                      std::string("the terminal has gone (") + std::strerror(error) + ")"};
}

// write_all while the machine runs: a terminal that refuses the bytes ends the run.
inline void send_or_stop(int fd, std::string_view bytes) {
    if (!write_all(fd, bytes)) stop_terminal_gone(errno);
}

}  // namespace pc::host::term
