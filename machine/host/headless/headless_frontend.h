// The headless front-end: a virtual clock that jumps to the next event whenever the program
// waits, a key script as the keyboard, and snapshots on request. Runs are instant and repeatable.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/host_frontend.h"
#include "common/key_script.h"

namespace pc::host {

class HeadlessFrontend : public HostFrontend {
  public:
    // Writes the screen to a file in the format its name gives, or says why it cannot (one
    // line): what a script's `snap` does. The launcher's screen dumps, natively.
    using ScreenSnap =
        std::function<std::optional<std::string>(Machine&, const std::filesystem::path&)>;

    // Snapshot names in the script are taken relative to `base_dir`; without `snap`, a script's
    // snapshot ends the run with a line saying that this run takes none.
    explicit HeadlessFrontend(KeyScript script, std::filesystem::path base_dir = {},
                              ScreenSnap snap = {});

    // Whether the host asks the run to stop (a signal, natively): looked at in every wait and
    // poll, it powers the machine off there (kExitPowerOff), as the power-off chord does.
    using StopRequest = std::function<bool()>;
    void stop_when(StopRequest requested) { stop_requested_ = std::move(requested); }

    MachineTime now() const override { return now_; }
    void wait(Machine& m, MachineTime deadline, WaitKind kind) override;
    void poll(Machine&) override { stop_if_requested(); }
    void finish(Machine&, int) override {}

    // After the script has ended, a program that neither waits for a key nor ends is stopped
    // after this long.
    static constexpr MachineTime kGrace = 10 * kPitHz;

  private:
    struct TimedCodes {
        MachineTime at;
        std::vector<uint8_t> codes;
    };

    // Runs the script lines that are due; true if any of them produced keys.
    bool run_due_lines(Machine& m);
    // What each command of a script line does, for the line `line_number`: true when it gave
    // the keyboard keys now.
    bool run(Machine& m, const TypeCommand& type, int line_number);
    bool run(Machine& m, const PressCommand& press, int line_number);
    bool run(Machine& m, const DownCommand& down, int line_number);
    bool run(Machine& m, const UpCommand& up, int line_number);
    bool run(Machine& m, const WaitCommand& wait, int line_number);
    bool run(Machine& m, const SwapCommand& swap, int line_number);
    bool run(Machine& m, const SnapCommand& snap, int line_number);
    // Gives the keyboard `codes` now; the next line waits until the program took them.
    void enqueue(Machine& m, const std::vector<uint8_t>& codes);
    void deliver_due_codes(Machine& m);
    bool script_done() const;
    bool keyboard_taken(Machine& m) const;
    void stop_if_requested() const;

    KeyScript script_;
    ScreenSnap snap_;
    StopRequest stop_requested_;
    std::filesystem::path base_dir_;
    size_t next_line_ = 0;
    MachineTime line_due_ = 0;
    bool gate_on_keyboard_ = false;  // the next line waits until the keys so far were taken
    MachineTime gate_since_ = 0;
    std::deque<TimedCodes> pending_;           // key releases still to come
    std::deque<std::vector<uint8_t>> typing_;  // characters of a `type` line still to go in
    MachineTime now_ = 0;
    std::optional<MachineTime> ended_at_;
};

}  // namespace pc::host
