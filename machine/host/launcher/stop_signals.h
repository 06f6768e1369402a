// SIGINT and SIGTERM asked of a run that has no terminal of its own (headless): a request to
// stop that the front-end carries out at its next look, as the power-off chord does, so that the
// run ends with kExitPowerOff and the files the stop cut are named. A second one before then
// ends the process at once, with that code. (The terminal front-end catches them itself: it
// puts the terminal back first.)
//
// A signal handler finds nothing but process-wide state: the one flag here. Only one StopSignals
// may exist at a time.
#pragma once

#include <csignal>
#include <iterator>

namespace pc::host {

class StopSignals {
  public:
    // Installs the handlers; the flag starts clear.
    StopSignals();
    // Puts back the handlers that were there before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A SIGINT or SIGTERM has arrived since the handlers were installed.
    static bool requested();

    static constexpr int kSignals[] = {SIGINT, SIGTERM};

  private:
    struct sigaction previous_[std::size(kSignals)]{};
};

}  // namespace pc::host
