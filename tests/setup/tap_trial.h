// Taps against setup's options screen on the headless machine: a key pressed for a given time at
// random moments (a seeded generator: the same taps every run), and how many times each tap
// acted. setup polls its table of held keys once per wait of two to three timer ticks, so a tap
// can act no times (it went up before a poll saw it), once, or more (two polls saw it down).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "dos/dos.h"
#include "headless/headless_frontend.h"
#include "hw/ega.h"
#include "setup/setup_run.h"

namespace setup::test {

// Notes the virtual time of every change of the picture: each of setup's actions redraws it.
class ChangeWatcher : public pc::host::HeadlessFrontend {
  public:
    using HeadlessFrontend::HeadlessFrontend;
    void wait(pc::Machine& m, pc::MachineTime deadline, pc::WaitKind kind) override {
        if (m.video().mode == 0x10) {
            std::vector<uint8_t> planes;
            for (size_t p = 0; p < 4; ++p) {
                const auto plane = std::as_const(m.ega()).plane(p);
                planes.insert(planes.end(), plane.begin(), plane.end());
            }
            if (!last_.empty() && planes != last_) changes.push_back(now());
            last_.swap(planes);
        }
        HeadlessFrontend::wait(m, deadline, kind);
    }
    std::vector<pc::MachineTime> changes;

  private:
    std::vector<uint8_t> last_;
};

struct TapCounts {
    std::array<int, 4> acted{};  // taps that acted 0, 1, 2, 3 or more times
    int taps = 0;
};

// `taps` presses of Down, each held `hold_ms`, each after a pause of 0 to `most_pause_ms`
// (uniform) since the last went up; `dir` holds SETUP.15 and CONFIG.QMB. Empty counts (taps 0)
// if setup did not run to its end.
inline TapCounts tap_trial(const std::filesystem::path& dir, int taps, uint64_t hold_ms,
                           uint64_t most_pause_ms, uint32_t seed) {
    std::mt19937 random(seed);
    // Setup draws its screen first; the taps begin once it waits for keys.
    std::string script = "wait 500ms\n";
    // When each tap begins: each line of the script turns its milliseconds into timer units,
    // rounding down, so the times are summed the same way.
    std::vector<pc::MachineTime> starts;
    pc::MachineTime at = pc::from_ms(500);
    for (int i = 0; i < taps; ++i) {
        const uint64_t pause = random() % (most_pause_ms + 1);
        script +=
            "wait " + std::to_string(pause) + "ms\nhold Down " + std::to_string(hold_ms) + "ms\n";
        at += pc::from_ms(pause);
        starts.push_back(at);
        at += pc::from_ms(hold_ms);
    }
    // Space leaves the options screen.
    script += "wait 500ms\nhold Space 100ms\n";
    auto parsed = pc::host::parse_key_script(script);
    pc::MachineConfig config;
    pc::Machine m(config);
    if (m.dos().mount('C', {dir})) return {};
    m.dos().setdisk(2);
    ChangeWatcher watcher(std::get<pc::host::KeyScript>(std::move(parsed)), dir);
    m.attach(&watcher);
    try {
        m.run(setup_program);
    } catch (const pc::MachineStop&) {
        m.attach(nullptr);
        return {};
    }
    m.attach(nullptr);

    // A change belongs to the last tap that began before it (one key is down at a time, so
    // the poll that acted saw that tap's key).
    TapCounts counts;
    counts.taps = taps;
    std::vector<int> per_tap(static_cast<size_t>(taps), 0);
    for (const pc::MachineTime t : watcher.changes) {
        if (t >= at || t < starts.front()) continue;
        size_t k = starts.size();
        while (k > 0 && starts[k - 1] > t) --k;
        if (k > 0) ++per_tap[k - 1];
    }
    for (const int n : per_tap) ++counts.acted[static_cast<size_t>(std::min(n, 3))];
    return counts;
}

}  // namespace setup::test
