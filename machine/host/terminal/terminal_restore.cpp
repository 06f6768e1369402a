#include "terminal/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include "terminal/write_all.h"

namespace pc::host::term {

namespace {

struct RestoreData {
    int fd = -1;
    termios modes{};
    bool have_modes = false;
    std::array<char, 512> leave{};
    size_t leave_size = 0;
};

// Read by the signal handler; written only while no handler is installed.
RestoreData g_restore;
volatile std::sig_atomic_t g_armed = 0;
volatile std::sig_atomic_t g_interrupted = 0;

void restore_terminal() {
    // A terminal that refuses these has gone: the modes are put back all the same (the device
    // may still be open elsewhere), and there is no one left to tell.
    static_cast<void>(
        write_all(g_restore.fd, std::string_view(g_restore.leave.data(), g_restore.leave_size)));
    if (g_restore.have_modes) ::tcsetattr(g_restore.fd, TCSANOW, &g_restore.modes);
}

extern "C" void on_terminating_signal(int sig) {
    if (g_armed) {
        g_armed = 0;
        restore_terminal();
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The first SIGINT or SIGTERM is a request that the front-end carries out at its next look; a
// second one, when the program does not get there, ends the process here.
extern "C" void on_interrupt(int) {
    if (g_interrupted) {
        if (g_armed) restore_terminal();
        ::_exit(kExitPowerOff);
    }
    g_interrupted = 1;
}

}  // namespace

TerminalRestore::TerminalRestore(int fd) {
    g_restore.fd = fd;
    g_restore.have_modes = ::tcgetattr(fd, &g_restore.modes) == 0;
    g_restore.leave_size = 0;
}

TerminalRestore::~TerminalRestore() {
    disarm();
}

void TerminalRestore::arm(std::string_view leave) {
    disarm();
    g_restore.leave_size = std::min(leave.size(), g_restore.leave.size());
    std::memcpy(g_restore.leave.data(), leave.data(), g_restore.leave_size);
    g_armed = 1;
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = on_terminating_signal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    struct sigaction stop {};
    stop.sa_handler = on_interrupt;
    sigemptyset(&stop.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        ::sigaction(kStopSignals[i], &stop, &previous_stop_[i]);
    }
    armed_ = true;
}

void TerminalRestore::disarm() {
    if (!armed_) return;
    g_armed = 0;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        ::sigaction(kStopSignals[i], &previous_stop_[i], nullptr);
    }
    armed_ = false;
}

bool TerminalRestore::interrupted() {
    return g_interrupted != 0;
}

void TerminalRestore::restore_now() const {
    restore_terminal();
}

}  // namespace pc::host::term
