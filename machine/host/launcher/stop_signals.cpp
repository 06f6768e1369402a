#include "launcher/stop_signals.h"

#include <unistd.h>

#include "core/exit_codes.h"

namespace pc::host {

namespace {

volatile std::sig_atomic_t g_requested = 0;

// The first asks; a second, when the run has not got to its next look, ends the process here.
extern "C" void on_stop_signal(int) {
    if (g_requested) ::_exit(kExitPowerOff);
    g_requested = 1;
}

}  // namespace

StopSignals::StopSignals() {
    g_requested = 0;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
}

bool StopSignals::requested() {
    return g_requested != 0;
}

}  // namespace pc::host
