// How many times a tap acts on setup's options screen, for taps of several lengths at random
// moments (0 to 400 ms apart) on the headless machine: the figures behind the terminal's tap
// time (held_keys.h). Needs the sample disk set's SETUP.15. Prints a table.
#include <cstdio>
#include <filesystem>
#include <initializer_list>

#include "tap_trial.h"
#include "terminal/held_keys.h"

int main() {
    namespace fs = std::filesystem;
    const fs::path disk = SAMPLE_DISK;
    const fs::path dir = fs::temp_directory_path() / "tap_policy_bench";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::copy_file(disk / "SETUP.15", dir / "SETUP.15");
    fs::copy_file(disk / "CONFIG.QMB", dir / "CONFIG.QMB");
    constexpr int kTaps = 2000;
    std::printf("%d taps each, 0-400 ms apart (tap time of the terminal: %llu ms)\n", kTaps,
                static_cast<unsigned long long>(pc::host::term::kTapMs));
    std::printf("%8s %8s %8s %8s %8s\n", "hold ms", "0 times", "once", "twice", "3+");
    for (const uint64_t hold : {20, 50, 80, 100, 109, 120, 150, 200, 300}) {
        const auto counts = setup::test::tap_trial(dir, kTaps, hold, 400, 7);
        if (counts.taps == 0) {
            std::printf("%8llu  setup did not run to its end\n",
                        static_cast<unsigned long long>(hold));
            continue;
        }
        auto percent = [&](int n) { return 100.0 * n / counts.taps; };
        std::printf("%8llu %7.1f%% %7.1f%% %7.1f%% %7.1f%%\n",
                    static_cast<unsigned long long>(hold), percent(counts.acted[0]),
                    percent(counts.acted[1]), percent(counts.acted[2]), percent(counts.acted[3]));
    }
    fs::remove_all(dir, ec);
    return 0;
}
